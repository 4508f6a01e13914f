// Play scripts: one step a line; blank lines and lines starting with '#' are skipped. Seconds are
// simulated seconds, counted from the step's start; every step but `quit` and `tap` gives up after
// its time-out T, which fails the script.
//
//   wait S                 let S seconds pass
//   until CONDITION T      wait until CONDITION holds
//   walk-to PATH R T       steer the player with the on-screen "Joystick" until it stands
//                          within R units (across the ground) of the object at PATH
//   face PATH T            turn the player towards the object at PATH (within 10 degrees)
//   tap PATH               a touch down and up at the centre of the UI element at PATH
//   quit                   close the game; a script that simply ends closes it too
//
// PATH is object names joined by '/': the first anywhere in the loaded scenes, each next one a
// child of the one before; a name with blanks is written in double quotes.
//
// CONDITION is a yes-or-no test or a comparison, optionally preceded by `not`:
//   state NAME             the game state is NAME (RESUME_LEVEL, MOVE_TRAIN, STATION, ...)
//   screen NAME            a screen showing, by its object name or its type
//   unlocked ID            the tile with that id is unlocked
//   request                some passenger shows a service request (same as `requests >= 1`)
//   QUANTITY OP NUMBER     OP is one of == != < <= > >=; QUANTITY is one of
//       stops              stops completed in this run
//       seated             passengers sitting
//       requests           passengers showing a service request
//       carried            items the player carries
//       coins              the coin balance
//       resource TYPE      the count of a resource (WOOD, METAL, ROPE, COIN)
//       carriages          carriages of the train
// A step that times out logs "[PlayScript] Step <n> timed out: <line>" and the run closes.
#include "PlayScript.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fmt/format.h>

#include "game/characters/Passenger.h"
#include "game/characters/Player.h"
#include "game/train/Train.h"
#include "game/world/CurrencyManager.h"
#include "game/world/GameManager.h"
#include "game/world/GlobalDefines.h"
#include "game/world/ResourceManager.h"
#include "game/world/Tile.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/animation/Animator.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/input/Joystick.h"
#include "platform/io/Files.h"
#include "platform/reflection/Registry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/screens/ScreenBase.h"

namespace Carriages {
namespace {
using Platform::Vector2;
using Platform::Vector3;

constexpr const char* kPrefix = "[PlayScript] ";
// Facing within this many degrees counts as facing.
constexpr float kFaceDegrees = 10.0f;
// The stick's push while turning: enough to turn, too little to walk anywhere.
constexpr float kFacePush = 0.05f;

// Splits on blanks; a double-quoted run is one word. False on an unclosed quote.
bool SplitWords(std::string_view line, std::vector<std::string>& words) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"') {
            const std::size_t end = line.find('"', i + 1);
            if (end == std::string_view::npos) return false;
            word = std::string(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return true;
}

bool ParseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ParseSeconds(const std::string& text, double& out) { return ParseNumber(text, out) && out >= 0; }

bool ParseCompare(const std::string& text, PlayCondition::Compare& out) {
    using C = PlayCondition::Compare;
    static const std::pair<const char*, C> kOps[] = {{"==", C::Equal},       {"!=", C::NotEqual},
                                                     {"<", C::Less},         {"<=", C::LessOrEqual},
                                                     {">", C::Greater},      {">=", C::GreaterOrEqual}};
    for (const auto& [name, op] : kOps)
        if (text == name) {
            out = op;
            return true;
        }
    return false;
}

bool IsGameStateName(const std::string& name) {
    using S = GameManager::EGameState;
    for (S s : {S::NULL_, S::RESUME_LEVEL, S::MOVE_TRAIN, S::STATION, S::LOAD_RANDOM_LEVEL, S::LOAD_CURRENT_LEVEL})
        if (GameManager::StateName(s) == name) return true;
    return false;
}

std::optional<std::int64_t> ResourceTypeOf(const std::string& name) {
    if (name == "NUM_RESOURCES") return std::nullopt;
    return Platform::Registry::TypeOf<GlobalDefines::EResourceType>().EnumValue(name);
}

// The words of a condition; empty `error` when they parse.
PlayCondition ParseCondition(const std::vector<std::string>& w, std::string& error) {
    using S = PlayCondition::Subject;
    PlayCondition c;
    std::size_t i = 0;
    if (i < w.size() && w[i] == "not") {
        c.negated = true;
        ++i;
    }
    if (i >= w.size()) {
        error = "a condition is missing";
        return c;
    }
    const std::string& subject = w[i++];
    auto rest = [&] { return w.size() - i; };
    if (subject == "state" || subject == "screen" || subject == "unlocked") {
        if (rest() != 1) {
            error = "'" + subject + "' takes one name";
            return c;
        }
        c.subject = subject == "state" ? S::State : subject == "screen" ? S::Screen : S::Unlocked;
        c.name = w[i];
        if (c.subject == S::State && !IsGameStateName(c.name)) error = "no game state is called " + c.name;
        return c;  // compared as "!= 0"
    }
    if (subject == "request") {
        if (rest() != 0) error = "'request' takes nothing";
        c.subject = S::Requests;
        return c;
    }
    static const std::pair<const char*, S> kQuantities[] = {{"stops", S::Stops},       {"seated", S::Seated},
                                                            {"requests", S::Requests}, {"carried", S::Carried},
                                                            {"coins", S::Coins},       {"carriages", S::Carriages},
                                                            {"resource", S::Resource}};
    bool known = false;
    for (const auto& [name, s] : kQuantities)
        if (subject == name) {
            c.subject = s;
            known = true;
        }
    if (!known) {
        error = "unknown condition '" + subject + "'";
        return c;
    }
    if (c.subject == S::Resource) {
        if (rest() < 1 || !ResourceTypeOf(w[i])) {
            error = "'resource' needs a resource type (WOOD, METAL, ROPE or COIN)";
            return c;
        }
        c.name = w[i++];
    }
    if (rest() != 2 || !ParseCompare(w[i], c.compare) || !ParseNumber(w[i + 1], c.value)) {
        error = "'" + subject + "' needs a comparison and a number, as in '" + subject + " >= 2'";
        return c;
    }
    return c;
}

std::optional<PlayStep> ParseLine(const std::vector<std::string>& w, std::string& error) {
    PlayStep step;
    const std::string& verb = w[0];
    const std::size_t n = w.size();
    if (verb == "wait") {
        step.kind = PlayStep::Kind::Wait;
        if (n != 2 || !ParseSeconds(w[1], step.seconds)) error = "'wait' takes the seconds to wait";
    } else if (verb == "until") {
        step.kind = PlayStep::Kind::Until;
        if (n < 3 || !ParseSeconds(w[n - 1], step.seconds)) {
            error = "'until' takes a condition and a time-out";
        } else {
            step.condition = ParseCondition(std::vector<std::string>(w.begin() + 1, w.end() - 1), error);
        }
    } else if (verb == "walk-to") {
        step.kind = PlayStep::Kind::WalkTo;
        double radius = 0;
        if (n != 4 || !ParseSeconds(w[2], radius) || !ParseSeconds(w[3], step.seconds))
            error = "'walk-to' takes a path, a distance and a time-out";
        step.path = n > 1 ? w[1] : "";
        step.radius = static_cast<float>(radius);
    } else if (verb == "face") {
        step.kind = PlayStep::Kind::Face;
        if (n != 3 || !ParseSeconds(w[2], step.seconds)) error = "'face' takes a path and a time-out";
        step.path = n > 1 ? w[1] : "";
    } else if (verb == "tap") {
        step.kind = PlayStep::Kind::Tap;
        if (n != 2) error = "'tap' takes a path";
        step.path = n > 1 ? w[1] : "";
    } else if (verb == "quit") {
        step.kind = PlayStep::Kind::Quit;
        if (n != 1) error = "'quit' takes nothing";
    } else {
        error = "unknown step '" + verb + "'";
    }
    if (!error.empty()) return std::nullopt;
    return step;
}

std::string Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

std::string WithoutCloneSuffix(const std::string& name) {
    static const std::string kClone = "(Clone)";
    std::string out = name;
    while (out.size() >= kClone.size() && out.compare(out.size() - kClone.size(), kClone.size(), kClone) == 0)
        out.erase(out.size() - kClone.size());
    return out;
}

class GameWorld final : public PlayWorld {
public:
    Platform::Transform* Steered() const override {
        CharacterBase* player = GameManager::_pPlayer();
        return player ? player->GetTransform() : nullptr;
    }

    double Measure(const PlayCondition& c) const override {
        using S = PlayCondition::Subject;
        Platform::Runtime* rt = Platform::Runtime::Current();
        switch (c.subject) {
            case S::State: return GameManager::StateName(GameManager::_pGameState()) == c.name ? 1 : 0;
            case S::Screen: {
                if (!rt) return 0;
                for (ScreenBase* screen : rt->FindObjectsOfType<ScreenBase>())
                    if (screen->_pIsShowing() &&
                        (WithoutCloneSuffix(screen->GetSceneObject()->Name()) == c.name || screen->TypeName() == c.name))
                        return 1;
                return 0;
            }
            case S::Unlocked: {
                const Tile* tile = GameManager::GetTileById(c.name);
                return tile && tile->_pIsUnlocked() ? 1 : 0;
            }
            case S::Requests:
            case S::Seated: {
                if (!rt) return 0;
                int count = 0;
                for (Passenger* p : rt->FindObjectsOfType<Passenger>()) {
                    if (c.subject == S::Requests) {
                        count += p->IsInNeedOfService() ? 1 : 0;
                    } else if (const Platform::Animator* animator = p->_pAnimator()) {
                        count += p->_pSeat() && animator->GetBool(GlobalDefines::ANIM_IS_SITTING()) ? 1 : 0;
                    }
                }
                return count;
            }
            case S::Stops: return Train::_trainStationsCompleteSinceLaunch;
            case S::Carried: {
                const auto* player = dynamic_cast<const Player*>(GameManager::_pPlayer());
                return player ? player->_pItemsCarried() : 0;
            }
            case S::Coins: return CurrencyManager::_pCoins();
            case S::Carriages: {
                const Train* train = GameManager::_train.Get();
                return train ? train->_pCarriageCount() : 0;
            }
            case S::Resource: {
                const auto type = ResourceTypeOf(c.name);
                if (!type) return 0;
                const int* count = ResourceManager::_pResources().Find(static_cast<GlobalDefines::EResourceType>(*type));
                return count ? *count : 0;
            }
        }
        return 0;
    }
};

// Across the ground: the player walks the train's floor.
Vector2 Flat(const Vector3& v) { return Vector2(v.x, v.z); }
float Length(const Vector2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }
}  // namespace

bool PlayCondition::HoldsFor(double measured) const {
    bool holds = false;
    switch (compare) {
        case Compare::Equal: holds = measured == value; break;
        case Compare::NotEqual: holds = measured != value; break;
        case Compare::Less: holds = measured < value; break;
        case Compare::LessOrEqual: holds = measured <= value; break;
        case Compare::Greater: holds = measured > value; break;
        case Compare::GreaterOrEqual: holds = measured >= value; break;
    }
    return holds != negated;
}

std::optional<std::vector<PlayStep>> ParsePlayScript(std::string_view text, std::string& error) {
    std::vector<PlayStep> steps;
    int lineNumber = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        ++lineNumber;
        const std::string line = Trim(text.substr(at, end - at));
        at = end + 1;
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> words;
        std::string why;
        std::optional<PlayStep> step;
        if (!SplitWords(line, words))
            why = "a quote is not closed";
        else
            step = ParseLine(words, why);
        if (!step) {
            error = "line " + std::to_string(lineNumber) + ": " + why + ": " + line;
            return std::nullopt;
        }
        step->line = line;
        step->lineNumber = lineNumber;
        steps.push_back(std::move(*step));
    }
    return steps;
}

std::unique_ptr<PlayWorld> MakeGameWorld() { return std::make_unique<GameWorld>(); }

Platform::SceneObject* FindPlayObject(const std::string& path) {
    Platform::Runtime* rt = Platform::Runtime::Current();
    if (!rt || path.empty()) return nullptr;
    const std::size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    const std::string rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    Platform::SceneObject* found = nullptr;
    rt->ForEachObject(false, [&](Platform::SceneObject* o) {
        if (WithoutCloneSuffix(o->Name()) != first) return true;
        if (rest.empty()) {
            found = o;
        } else if (Platform::Transform* t = o->GetTransform()->Find(rest)) {
            if (t->GetSceneObject()->ActiveInHierarchy()) found = t->GetSceneObject();
        }
        return found == nullptr;
    });
    return found;
}

Vector2 ScreenCentreOf(const Platform::RectTransform& rect) {
    const auto corners = rect.GetWorldCorners();
    const Vector3 centre = (corners[0] + corners[2]) * 0.5f;
    if (const Platform::Camera* camera = Platform::Canvas::EventCamera(rect.GetSceneObject())) {
        const Vector3 screen = camera->WorldToScreenPoint(centre);
        return Vector2(screen.x, screen.y);
    }
    return Vector2(centre.x, centre.y);
}

PlayScript::PlayScript(std::vector<PlayStep> steps, std::unique_ptr<PlayWorld> world)
    : steps_(std::move(steps)), world_(std::move(world)) {}

PlayScript::~PlayScript() = default;

std::unique_ptr<PlayScript> PlayScript::Load(const std::string& path, std::string& error) {
    const auto text = Platform::Files::ReadAllText(path);
    if (!text) {
        error = "cannot read the play script " + path;
        return nullptr;
    }
    std::string why;
    auto steps = ParsePlayScript(*text, why);
    if (!steps) {
        error = path + ": " + why;
        return nullptr;
    }
    return std::make_unique<PlayScript>(std::move(*steps));
}

void PlayScript::BeforeFrame(double now) {
    // Steps that are done at once hand over to the next in the same frame.
    while (!failed_ && !quit_ && !Finished()) {
        const PlayStep& step = steps_[next_];
        if (!stepStarted_) {
            stepStarted_ = true;
            stepStart_ = now;
            tapPhase_ = 0;
            missingNoted_ = false;
            Platform::Log::Info(fmt::format("{}Step {}: {}", kPrefix, CurrentStep(), step.line));
        }
        const Progress progress = RunStep(step, now - stepStart_);
        if (progress == Progress::Running) return;
        if (progress == Progress::TimedOut) {
            Fail("timed out");
            return;
        }
        ++next_;
        stepStarted_ = false;
        // A step that touched the screen lets a frame see it before the next one starts.
        if (step.kind == PlayStep::Kind::Tap) return;
    }
}

PlayScript::Progress PlayScript::RunStep(const PlayStep& step, double elapsed) {
    // Frames are counted in steps of 1/60 s; a little slack keeps "wait 1" at 60 frames.
    constexpr double kSlack = 1e-6;
    switch (step.kind) {
        case PlayStep::Kind::Wait: return elapsed + kSlack >= step.seconds ? Progress::Done : Progress::Running;
        case PlayStep::Kind::Until:
            if (step.condition.HoldsFor(world_->Measure(step.condition))) return Progress::Done;
            return elapsed + kSlack >= step.seconds ? Progress::TimedOut : Progress::Running;
        case PlayStep::Kind::WalkTo:
        case PlayStep::Kind::Face: {
            const Progress p = Steer(step, elapsed);
            if (p != Progress::Running) ReleaseStick();
            return p;
        }
        case PlayStep::Kind::Tap: return Tap(step);
        case PlayStep::Kind::Quit: quit_ = true; return Progress::Done;
    }
    return Progress::Done;
}

PlayScript::Progress PlayScript::Steer(const PlayStep& step, double elapsed) {
    Platform::Transform* steered = world_->Steered();
    Platform::SceneObject* target = FindPlayObject(step.path);
    Platform::Joystick* stick = Platform::Joystick::Find(kJoystickName);
    Platform::RectTransform* base = stick ? stick->Base() : nullptr;
    if (steered && target && base) {
        const Vector2 to = Flat(target->GetTransform()->Position() - steered->Position());
        const float distance = Length(to);
        float push = 1.0f;
        if (step.kind == PlayStep::Kind::WalkTo) {
            if (distance <= step.radius) return Progress::Done;
            // Slower on the last stretch, so a small radius is not overshot.
            push = std::clamp((distance - step.radius) / 1.5f, 0.35f, 1.0f);
        } else {
            const Vector2 forward = Flat(steered->Forward());
            const float fl = Length(forward);
            if (distance < 1e-4f) return Progress::Done;
            if (fl > 1e-4f) {
                const float cosine = (forward.x * to.x + forward.y * to.y) / (fl * distance);
                if (cosine >= std::cos(kFaceDegrees * 3.14159265f / 180.0f)) return Progress::Done;
            }
            push = kFacePush;
        }
        // The stick reads the touch's offset from the base's centre over its half size.
        const auto corners = base->GetWorldCorners();
        const Vector2 min(corners[0].x, corners[0].y), max(corners[2].x, corners[2].y);
        const Vector2 centre((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
        const Vector2 half((max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f);
        const Vector2 dir(to.x / distance, to.y / distance);
        const Vector2 at(centre.x + dir.x * push * half.x, centre.y + dir.y * push * half.y);
        if (!stickDown_) {
            Platform::InputFeed::TouchDown(kStickFinger, at);
            stickDown_ = true;
        } else {
            Platform::InputFeed::TouchMove(kStickFinger, at);
        }
    } else if (!missingNoted_) {
        // Once a step: a time-out alone would not say what was never there.
        missingNoted_ = true;
        Platform::Log::Warning(fmt::format("{}Step {} waits for {}", kPrefix, CurrentStep(),
                                           !steered ? "the player"
                                           : !target ? "an object at " + step.path
                                                     : std::string("the on-screen \"") + kJoystickName + "\""));
    }
    return elapsed >= step.seconds ? Progress::TimedOut : Progress::Running;
}

PlayScript::Progress PlayScript::Tap(const PlayStep& step) {
    if (tapPhase_ == 0) {
        Platform::SceneObject* element = FindPlayObject(step.path);
        Platform::RectTransform* rect = element ? element->GetComponent<Platform::RectTransform>() : nullptr;
        if (!rect) {
            Fail(element ? "no UI element at " + step.path : "nothing at " + step.path);
            return Progress::Running;
        }
        Platform::InputFeed::TouchDown(kTapFinger, ScreenCentreOf(*rect));
        tapPhase_ = 1;
        return Progress::Running;
    }
    Platform::InputFeed::TouchUp(kTapFinger);
    return Progress::Done;
}

void PlayScript::ReleaseStick() {
    if (!stickDown_) return;
    Platform::InputFeed::TouchUp(kStickFinger);
    stickDown_ = false;
}

void PlayScript::Fail(const std::string& why) {
    if (failed_ || Finished()) return;
    ReleaseStick();
    failed_ = true;
    const PlayStep& step = steps_[next_];
    if (why == "timed out")
        Platform::Log::Error(fmt::format("{}Step {} timed out: {}", kPrefix, CurrentStep(), step.line));
    else
        Platform::Log::Error(fmt::format("{}Step {} failed ({}): {}", kPrefix, CurrentStep(), why, step.line));
}

void PlayScript::ReportUnfinished() { Fail("the run ended first"); }

}  // namespace Carriages
