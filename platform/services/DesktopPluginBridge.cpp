/*
 * Imitates a plugin host with tables of functions. RegisterClass stores a table under a class
 * name, NewObject hands out an object that looks methods up in it, and RunOnUiThread queues work
 * for the next RunUiTasks. Unknown classes and methods are reported as PluginError.
 */
#include "platform/services/DesktopPluginBridge.hpp"

#include "platform/core/Log.hpp"

namespace platform {
namespace {

// Shares ownership of its method table, so it stays usable after its class is registered again,
// still with the old methods.
class RegisteredObject : public PluginObject {
  public:
    RegisteredObject(
        std::string className,
        std::shared_ptr<const std::map<std::string, DesktopPluginBridge::StaticMethod>> methods)
        : className_(std::move(className)), methods_(std::move(methods)) {}

    void CallStatic(const std::string& method, const std::vector<std::string>& args) override {
        auto it = methods_->find(method);
        if (it == methods_->end()) {
            throw PluginError("no static method " + method + " in " + className_);
        }
        // Runs on the caller's thread, and whatever the method throws reaches the caller.
        it->second(args);
    }

  private:
    std::string className_;
    std::shared_ptr<const std::map<std::string, DesktopPluginBridge::StaticMethod>> methods_;
};

}  // namespace

void DesktopPluginBridge::RegisterClass(const std::string& className,
                                        std::map<std::string, StaticMethod> methods) {
    classes_[className] =
        std::make_shared<const std::map<std::string, StaticMethod>>(std::move(methods));
}

std::shared_ptr<PluginObject> DesktopPluginBridge::NewObject(const std::string& className) {
    auto it = classes_.find(className);
    if (it == classes_.end()) throw PluginError("class not found: " + className);
    return std::make_shared<RegisteredObject>(className, it->second);
}

void DesktopPluginBridge::RunOnUiThread(std::function<void()> task) {
    std::lock_guard lock(tasksMutex_);
    tasks_.push_back(std::move(task));
}

void DesktopPluginBridge::RunUiTasks() {
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard lock(tasksMutex_);
        // Taking the whole queue lets tasks run without the lock, so a task may call
        // RunOnUiThread; what it adds waits for the next round instead of prolonging this one.
        tasks.swap(tasks_);
    }
    for (auto& task : tasks) {
        try {
            task();
        } catch (const std::exception& error) {
            Log::Error(std::string("plugin task: ") + error.what());
        }
    }
}

}  // namespace platform
