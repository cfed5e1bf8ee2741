/*
 * Holds the process-wide analytics pointer and falls back to a service that does nothing while it
 * is null.
 */
#include "platform/services/Analytics.hpp"

namespace platform {
namespace {

class NoAnalytics : public Analytics {
  public:
    void CustomEvent(const std::string&) override {}
    void Flush() override {}
};

Analytics* main_analytics = nullptr;

}  // namespace

Analytics& Analytics::Main() {
    static NoAnalytics none;
    return main_analytics ? *main_analytics : none;
}

// Not owned: the object must outlive its use through Main. Null brings back the fallback.
void Analytics::SetMain(Analytics* analytics) {
    main_analytics = analytics;
}

}  // namespace platform
