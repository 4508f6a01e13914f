/*
 * Switches a set of particle effects and sends sprites flying across the layer. Each
 * ItemCollectEffect call starts its own routine on the layer, so overlapping calls interleave
 * their icons. The routine turns screen points into positions on the layer with ToLayer and calls
 * MakeIcon once per icon, waiting in between. From then on an icon depends on nothing in the
 * routine: tweens move and scale it, and its IconLifetime removes it.
 */
#include "game/screens/ScreenLayerUIEffects.h"

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/graphics/Camera.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

namespace {
// Without a camera the transform's position is taken to be a screen point already. A missing
// transform gives (0, 0).
Platform::Vector2 ScreenPointOf(Platform::Transform* t, Platform::Camera* cam) {
    if (!t) return {};
    const Platform::Vector3 p = cam ? cam->WorldToScreenPoint(t->Position()) : t->Position();
    return {p.x, p.y};
}

// Destroys its object once its time is up; the icons' own clock, so a destroyed layer takes
// its icons with it.
class IconLifetime : public Platform::Component {
public:
    float remaining = 0;

protected:
    void OnFrame() override {
        remaining -= Platform::Time::DeltaTime();
        if (remaining <= 0) Platform::Runtime::Get().Destroy(GetSceneObject());
    }
};
}  // namespace

void ScreenLayerUIEffects::SetCelebrationParticles(bool enableEmission) {
    for (const auto& effect : celebrationParticles) {
        // An empty entry is skipped, so it does not keep the others from switching.
        if (!effect) continue;
        if (enableEmission) {
            effect->Play();
        } else {
            effect->Stop();
        }
    }
}

void ScreenLayerUIEffects::ItemCollectEffect(Platform::Sprite* sprite, Platform::Vector2 size,
                                             Platform::Vector2 screenPosStart, Platform::Vector2 screenPosEnd,
                                             float amount, float travelTime, float delay) {
    (void)size;
    Platform::StartRoutine(*this, ItemCollectRoutine(sprite, screenPosStart, screenPosEnd, amount, travelTime, delay));
}

void ScreenLayerUIEffects::ItemCollectEffect(Platform::Sprite* sprite, Platform::Vector2 size, Platform::Transform* t0,
                                             Platform::Camera* cam0, Platform::Transform* t1, Platform::Camera* cam1,
                                             float amount, float travelTime, float delay) {
    (void)size;
    Platform::StartRoutine(*this, ItemCollectRoutine(sprite, t0, cam0, t1, cam1, amount, travelTime, delay));
}

Platform::Routine ScreenLayerUIEffects::ItemCollectRoutine(Platform::Sprite* sprite, Platform::Vector2 start,
                                                           Platform::Vector2 end, float amount, float travelTime,
                                                           float delay) {
    // Held as a Ref because the sprite may be destroyed during one of the waits below.
    const Platform::Ref<Platform::Sprite> icon(sprite);
    const Platform::Vector3 from = ToLayer(start);
    const Platform::Vector3 to = ToLayer(end);
    // A fractional amount rounds up: 2.5 makes icons at 0, 1 and 2, so three. Zero or less makes
    // none.
    for (int made = 0; static_cast<float>(made) < amount; ++made) {
        MakeIcon(icon.Get(), from, to, travelTime);
        co_await Platform::WaitForSeconds(delay);
    }
}

Platform::Routine ScreenLayerUIEffects::ItemCollectRoutine(Platform::Sprite* sprite, Platform::Transform* t0,
                                                           Platform::Camera* cam0, Platform::Transform* t1,
                                                           Platform::Camera* cam1, float amount, float travelTime,
                                                           float delay) {
    const Platform::Ref<Platform::Sprite> icon(sprite);
    // The ends and cameras can also vanish between icons. A lost transform then counts as screen
    // point (0, 0), and a lost camera means the position is used unprojected.
    const Platform::Ref<Platform::Transform> a(t0), b(t1);
    const Platform::Ref<Platform::Camera> ca(cam0), cb(cam1);
    for (int made = 0; static_cast<float>(made) < amount; ++made) {
        // Fresh conversion lets later icons follow ends that move; an icon already flying keeps
        // the path it was given.
        MakeIcon(icon.Get(), ToLayer(ScreenPointOf(a.Get(), ca.Get())), ToLayer(ScreenPointOf(b.Get(), cb.Get())),
                 travelTime);
        co_await Platform::WaitForSeconds(delay);
    }
}

// Without a RectTransform on the layer, the screen coordinates themselves serve as the world
// position, at z 0.
Platform::Vector3 ScreenLayerUIEffects::ToLayer(const Platform::Vector2& screenPoint) const {
    const auto* rect = GetComponent<Platform::RectTransform>();
    Platform::Vector3 world(screenPoint.x, screenPoint.y, 0);
    if (rect) {
        const Platform::Camera* camera = Platform::Canvas::EventCamera(GetSceneObject());
        Platform::RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, screenPoint, camera, world);
    }
    return world;
}

void ScreenLayerUIEffects::MakeIcon(Platform::Sprite* sprite, const Platform::Vector3& start,
                                    const Platform::Vector3& end, float travelTime) {
    Platform::SceneObject* o = Platform::SceneObject::Create(ICON_NAME);
    Platform::Transform* t = o->GetTransform();
    t->SetParent(GetTransform(), false);
    o->AddComponent<Platform::RectTransform>();
    o->AddComponent<Platform::Image>()->SetSprite(sprite);
    // Starts at zero size so the first tween can grow it. The position is set after parenting,
    // since it is a world position and the parent's transform must already apply.
    t->SetLocalScale(Platform::Vector3());
    t->SetPosition(start);
    Platform::Tweens& tweens = Platform::Tweens::Current();
    tweens.Scale(t, 1.0f, 0.1f);
    // Growing runs beside this sequence, not in it, so the icon is already moving while it grows.
    // Shrinking waits for the move to end.
    tweens.CreateSequence().Append(tweens.Move(t, end, travelTime)).Append(tweens.Scale(t, 0.0f, 0.1f));
    // With a travelTime of 1 the shrink ends at 1.1 s and the object goes at 1.2 s, which leaves
    // 0.1 s for the last tween to finish.
    o->AddComponent<IconLifetime>()->remaining = travelTime + 0.2f;
}
