#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// A failure of the plugin bridge: a class or method that is not there, no activity.
class PluginError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// An instance of a plugin class.
class PluginObject {
  public:
    virtual ~PluginObject() = default;
    // Calls a static method of the object's class; throws PluginError when it has none.
    virtual void CallStatic(const std::string& method, const std::vector<std::string>& args) = 0;
};

// The bridge to the Android build's plugin classes, named like Java classes
// ("com.example.Name"), and to the application's activity.
class PluginBridge {
  public:
    virtual ~PluginBridge() = default;

    // The bridge the game uses; throws PluginError when the program installed none.
    static PluginBridge& Main();
    static void SetMain(PluginBridge* bridge);

    // Throws PluginError when the class is not there.
    virtual std::shared_ptr<PluginObject> NewObject(const std::string& className) = 0;
    // Hands a task to the activity's user-interface thread and returns at once; throws
    // PluginError when there is no activity.
    virtual void RunOnUiThread(std::function<void()> task) = 0;
};

}  // namespace platform
