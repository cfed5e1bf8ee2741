#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Settings the product's back office can change while the game runs: bool, integer and
// text by key, each read with the caller's default, and a notification when a new set of
// values has arrived. Everything here runs on the main thread.
class RemoteSettings {
  public:
    using Listener = std::function<void()>;

    // Keeps a listener subscribed while it lives.
    class Subscription {
      public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        ~Subscription();
        void Reset();

      private:
        friend class RemoteSettings;
        std::weak_ptr<std::vector<std::pair<int, Listener>>> listeners_;
        int id_ = 0;
    };

    RemoteSettings();
    virtual ~RemoteSettings() = default;
    RemoteSettings(const RemoteSettings&) = delete;
    RemoteSettings& operator=(const RemoteSettings&) = delete;

    // The settings the game uses; one without values when the program installed none.
    static RemoteSettings& Main();
    static void SetMain(RemoteSettings* settings);

    virtual bool GetBool(const std::string& key, bool defaultValue) const = 0;
    virtual int GetInt(const std::string& key, int defaultValue) const = 0;
    virtual std::string GetString(const std::string& key,
                                  const std::string& defaultValue) const = 0;

    [[nodiscard]] Subscription SubscribeUpdated(Listener listener);

  protected:
    void RaiseUpdated();

  private:
    std::shared_ptr<std::vector<std::pair<int, Listener>>> listeners_;
    int nextId_ = 1;
};

}  // namespace platform
