#pragma once
#include <string>
#include <vector>

namespace Platform {

class SceneObject;

// A loaded scene: its root objects in order.
class Scene {
public:
    const std::string& Name() const { return name_; }
    int BuildIndex() const { return buildIndex_; }
    int Handle() const { return handle_; }
    bool IsLoaded() const { return loaded_; }
    // The scene holding objects kept across scene changes.
    bool IsKeptScene() const { return kept_; }
    const std::vector<SceneObject*>& RootObjects() const { return roots_; }
    int RootCount() const { return static_cast<int>(roots_.size()); }

private:
    friend class Runtime;
    friend class SceneObject;
    friend class Transform;
    std::string name_;
    int buildIndex_ = -1;
    int handle_ = 0;
    bool loaded_ = true;
    bool kept_ = false;
    std::vector<SceneObject*> roots_;
};

}  // namespace Platform
