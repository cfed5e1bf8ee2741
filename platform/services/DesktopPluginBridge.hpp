#pragma once

#include <deque>
#include <map>
#include <mutex>

#include "platform/services/PluginBridge.hpp"

namespace platform {

// The plugin bridge of the desktop build: classes registered by name, each a table of
// static methods taking texts. Its user-interface thread is the main thread between
// frames: tasks handed to it run at the next RunUiTasks.
class DesktopPluginBridge : public PluginBridge {
  public:
    using StaticMethod = std::function<void(const std::vector<std::string>& args)>;

    void RegisterClass(const std::string& className, std::map<std::string, StaticMethod> methods);

    std::shared_ptr<PluginObject> NewObject(const std::string& className) override;
    void RunOnUiThread(std::function<void()> task) override;

    // Runs the tasks handed over so far (main thread). A task's failure is logged as an
    // error and the others still run, as a failure on Android's user-interface thread
    // never reaches the game.
    void RunUiTasks();

  private:
    std::map<std::string, std::shared_ptr<const std::map<std::string, StaticMethod>>> classes_;
    std::mutex tasksMutex_;
    std::deque<std::function<void()>> tasks_;
};

}  // namespace platform
