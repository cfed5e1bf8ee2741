/*
 * Turns a JSON file into the settings of two ad networks, laid over the defaults. Control goes
 * down one level of nesting at a time, from network to format to single value, and the keys met on
 * the way form a dotted name such as Reach.rewarded.duration. An unknown key, a wrong kind or a
 * number out of range throws with that name, so a misspelt setting does not pass unnoticed. The
 * result is built in a local object, so the caller gets complete settings or an exception.
 */
#include "platform/services/AdNetworkSettings.hpp"

#include <stdexcept>

#include "platform/core/JsonFile.hpp"

namespace platform {
namespace {

// Being noreturn, it lets Viewer end on a call to it without returning a value.
[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& entry,
                       const std::string& what) {
    throw std::runtime_error(file.string() + ": " + entry + ": " + what);
}

// Reads the rates too, with a maximum of 1. Both ends of the range are allowed, and a whole number
// is accepted as well: 2 reads as 2.0.
double Seconds(const std::filesystem::path& file, const std::string& entry, const Json& value,
               double maximum) {
    if (!value.is_number()) Fail(file, entry, "expected a number");
    const double number = value.get<double>();
    if (number < 0 || number > maximum) {
        // The cast drops the decimals that to_string prints for a double: 3600, not 3600.000000.
        Fail(file, entry, "must be from 0 to " + std::to_string(static_cast<int>(maximum)));
    }
    return number;
}

// Matches exact lower-case words; a value that is not a string falls through to the same error as
// an unknown word.
AdViewer Viewer(const std::filesystem::path& file, const std::string& entry, const Json& value) {
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text == "watch") return AdViewer::Watch;
        if (text == "close") return AdViewer::Close;
        if (text == "skip") return AdViewer::Skip;
        if (text == "wait") return AdViewer::Wait;
        if (text == "cycle") return AdViewer::Cycle;
    }
    Fail(file, entry, "expected \"watch\", \"close\", \"skip\", \"wait\" or \"cycle\"");
}

// `out` arrives holding the defaults and just the keys present overwrite it: {"duration": 10} for
// a rewarded ad turns its 5 seconds into 10 and leaves the rest.
void ReadFormat(const std::filesystem::path& file, const std::string& entry, const Json& object,
                AdFormatSettings& out) {
    if (!object.is_object()) Fail(file, entry, "expected an object");
    for (const auto& [key, value] : object.items()) {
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
            if (!value.is_boolean()) Fail(file, where, "expected true or false");
            out.showable = value.get<bool>();
        } else {
            Fail(file, where, "unknown setting");
        }
    }
}

void ReadNetwork(const std::filesystem::path& file, const std::string& entry, const Json& object,
                 AdNetworkSettings& out) {
    if (!object.is_object()) Fail(file, entry, "expected an object");
    for (const auto& [key, value] : object.items()) {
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

AdNetworksSettings AdNetworksSettings::Read(const std::filesystem::path& file) {
    const Json root = ReadJsonFile(file);
    if (!root.is_object()) Fail(file, "the file", "expected one JSON object");
    AdNetworksSettings settings;
    for (const auto& [key, value] : root.items()) {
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

// Gives the same words that ReadNetwork accepts as keys.
const char* AdFormatName(AdFormat format) {
    return format == AdFormat::Interstitial ? "interstitial" : "rewarded";
}

}  // namespace platform
