#pragma once

#include <functional>
#include <string>

namespace platform {

// The analytics service: custom events by name, queued and sent in batches. Main thread.
class Analytics {
  public:
    using Observer = std::function<void(const std::string& name)>;

    virtual ~Analytics() = default;

    // The service the game uses; one that drops every event when the program installed none.
    static Analytics& Main();
    static void SetMain(Analytics* analytics);

    virtual void CustomEvent(const std::string& name) = 0;
    // Sends the queued events now.
    virtual void Flush() = 0;

    // Sees every event as it is recorded (the headless trace).
    void SetObserver(Observer observer) { observer_ = std::move(observer); }

  protected:
    void Observe(const std::string& name) const {
        if (observer_) observer_(name);
    }

  private:
    Observer observer_;
};

}  // namespace platform
