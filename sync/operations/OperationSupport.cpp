/*
 * Shared helpers that unwrap an answer, choose the record type by tag and move progress to the
 * main thread.
 */
#include <stdexcept>

#include "sync/model/MetadataReading.hpp"
#include "sync/operations/RemoteOperations.hpp"
#include "sync/requests/JsonAnswer.hpp"

namespace DBXSync::Operations {

JsonObject MetadataOfAnswer(std::string_view response) {
    const JsonObject answer = ReadJsonObject(response);
    const std::optional<JsonValue> metadata = answer.Find("metadata");
    // A missing member and one of another kind both end as an empty value, so one check covers
    // them.
    const std::optional<JsonObject> object =
        metadata ? metadata->TryGet<JsonObject>() : std::nullopt;
    if (!object) throw std::runtime_error("the answer has no \"metadata\" object");
    return *object;
}

std::shared_ptr<Model::DBXItem> ReadTaggedItem(const JsonObject& metadata) {
    const std::optional<std::string> tag = Model::StringMember(metadata, ".tag");
    // An empty optional equals no text, so a missing tag falls through to the null result.
    if (tag == "file") {
        return std::make_shared<Model::DBXFile>(Model::DBXFile::FromDropboxDictionary(metadata));
    }
    if (tag == "folder") {
        return std::make_shared<Model::DBXFolder>(
            Model::DBXFolder::FromDropboxDictionary(metadata));
    }
    return nullptr;
}

ProgressCallback OnMainThread(const Layer& layer, ProgressCallback onProgress) {
    // Keeps "no callback" visible to the receiver. A wrapper around an empty function would look
    // callable and then throw when the queued call ran.
    if (!onProgress) return {};
    return [layer, onProgress = std::move(onProgress)](double fraction) {
        // The fraction is copied, since the queued call may run after this one has returned.
        layer->QueueOnMainThread([onProgress, fraction] { onProgress(fraction); });
    };
}

}  // namespace DBXSync::Operations
