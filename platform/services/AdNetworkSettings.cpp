/*
 * Turns the ad networks' JSON file into typed settings, descending from the root through network
 * and format to single values. Each level starts from the defaults in the header and overwrites
 * only the keys present. Unknown keys and wrong types end the read with an exception, so a
 * misspelt setting can't pass unnoticed. The entry path grows on the way down so that the error
 * can name the exact spot.
 */
#include "platform/services/AdNetworkSettings.hpp"

#include <stdexcept>

#include "platform/services/SettingsJson.hpp"

namespace platform {
namespace {

using Kind = SettingsValue::Kind;

// For a fillRate of 2 under Reach's rewarded format the message reads: file name, then
// "Reach.rewarded.fillRate", then "must be from 0 to 1".
[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& entry,
                       const std::string& what) {
    throw std::runtime_error(file.string() + ": " + entry + ": " + what);
}

// Reads a number in [0, maximum], both ends included. It serves the rates as well as the times:
// rates pass a maximum of 1, times 3600.
double Seconds(const std::filesystem::path& file, const std::string& entry,
               const SettingsValue& value, double maximum) {
    if (value.kind != Kind::Integer && value.kind != Kind::Number) {
        Fail(file, entry, "expected a number");
    }
    if (value.number < 0 || value.number > maximum) {
        // The cast keeps the message at "3600" rather than "3600.000000"; it suits whole-number
        // maxima only.
        Fail(file, entry, "must be from 0 to " + std::to_string(static_cast<int>(maximum)));
    }
    return value.number;
}

// A value that isn't text and a text that isn't listed both fall through to the same failure.
AdViewer Viewer(const std::filesystem::path& file, const std::string& entry,
                const SettingsValue& value) {
    if (value.kind == Kind::Text) {
        if (value.text == "watch") return AdViewer::Watch;
        if (value.text == "close") return AdViewer::Close;
        if (value.text == "skip") return AdViewer::Skip;
        if (value.text == "wait") return AdViewer::Wait;
        if (value.text == "cycle") return AdViewer::Cycle;
    }
    Fail(file, entry, "expected \"watch\", \"close\", \"skip\", \"wait\" or \"cycle\"");
}

// Writes into out as it goes, so keys the object lacks leave their fields untouched. A new setting
// needs a branch here, or files that use it are refused.
void ReadFormat(const std::filesystem::path& file, const std::string& entry,
                const SettingsValue& object, AdFormatSettings& out) {
    if (object.kind != Kind::Object) Fail(file, entry, "expected an object");
    for (const auto& [key, value] : object.members) {
        const std::string where = entry + "." + key;
        if (key == "loadDelay") {
            out.loadDelay = Seconds(file, where, value, 3600);
        } else if (key == "fillRate") {
            out.fillRate = Seconds(file, where, value, 1);
        } else if (key == "failureRate") {
            out.failureRate = Seconds(file, where, value, 1);
        } else if (key == "duration") {
            out.duration = Seconds(file, where, value, 3600);
        } else if (key == "viewer") {
            out.viewer = Viewer(file, where, value);
        } else if (key == "showable") {
            if (value.kind != Kind::Bool) Fail(file, where, "expected true or false");
            out.showable = value.boolean;
        } else {
            Fail(file, where, "unknown setting");
        }
    }
}

void ReadNetwork(const std::filesystem::path& file, const std::string& entry,
                 const SettingsValue& object, AdNetworkSettings& out) {
    if (object.kind != Kind::Object) Fail(file, entry, "expected an object");
    for (const auto& [key, value] : object.members) {
        if (key == "interstitial") {
            ReadFormat(file, entry + "." + key, value, out.interstitial);
        } else if (key == "rewarded") {
            ReadFormat(file, entry + "." + key, value, out.rewarded);
        } else {
            Fail(file, entry + "." + key, "expected \"interstitial\" or \"rewarded\"");
        }
    }
}

}  // namespace

// An empty object is valid and yields all defaults. On a failure the partly filled settings are
// discarded with the exception.
AdNetworksSettings AdNetworksSettings::Read(const std::filesystem::path& file) {
    const SettingsValue root = ReadSettingsJson(file);
    if (root.kind != Kind::Object) Fail(file, "the file", "expected one JSON object");
    AdNetworksSettings settings;
    for (const auto& [key, value] : root.members) {
        if (key == "OrbitMonetization") {
            ReadNetwork(file, key, value, settings.orbit);
        } else if (key == "Reach") {
            ReadNetwork(file, key, value, settings.reach);
        } else {
            Fail(file, key, "expected \"OrbitMonetization\" or \"Reach\"");
        }
    }
    return settings;
}

const char* AdFormatName(AdFormat format) {
    return format == AdFormat::Interstitial ? "interstitial" : "rewarded";
}

}  // namespace platform
