#include "platform/gl/MeshPass.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <unordered_map>

namespace platform {
namespace {

// Both programs read the same vertex and instance attributes.
const std::string kInputs = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aWorld;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aParams;
uniform mat4 uViewProjection;
)";

// The material's colour under the key light and the sky light, for a normal `n` that faces
// the eye: per pixel on smooth meshes, once a face on flat ones.
const std::string kFaceLight = R"(
uniform vec3 uLight;
vec3 FaceLit(vec3 color, vec3 n) {
    float key = max(dot(n, uLight), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    return color * (0.42 + 0.22 * sky + 0.46 * key);
}
)";

// What the eye sees on top of the material's lit colour (a highlight and a rim), and the
// fade into the fog; `n` faces the eye.
const std::string kEyeTerms = kFaceLight + R"(
uniform vec3 uFogColor;
uniform vec2 uFog;
vec3 EyeLight(vec3 n, vec3 toEye) {
    // Powers by squaring: cheap on software GL.
    float s = max(dot(n, normalize(uLight + toEye)), 0.0);
    s *= s;
    s *= s;
    s *= s;
    s *= s;
    s *= s;
    float r = 1.0 - max(dot(n, toEye), 0.0);
    return vec3(0.28 * s + 0.10 * r * r * r);
}
vec3 Fogged(vec3 color, float eyeDistance) {
    if (uFog.y <= uFog.x) return color;
    return mix(color, uFogColor, smoothstep(uFog.x, uFog.y, eyeDistance));
}
)";

// The instance's values are flat: on a software rasteriser every interpolated value costs on
// every pixel.
const std::string kVertex = kInputs + R"(
out vec3 vWorld;
out vec3 vNormal;
flat out vec4 vColor;
flat out float vUnlit;
void main() {
    vec4 world = aWorld * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aWorld) * aNormal;
    vColor = aColor;
    vUnlit = aParams.x;
    gl_Position = uViewProjection * world;
}
)";

const std::string kFragment = kEyeTerms + R"(
in vec3 vWorld;
in vec3 vNormal;
flat in vec4 vColor;
flat in float vUnlit;
uniform vec3 uEye;
out vec4 fragColor;
void main() {
    vec3 color = vColor.rgb;
    if (vUnlit < 0.5) {
        vec3 n = normalize(vNormal);
        vec3 toEye = normalize(uEye - vWorld);
        if (dot(n, toEye) < 0.0) n = -n;
        color = FaceLit(color, n) + EyeLight(n, toEye);
    }
    fragColor = vec4(Fogged(color, distance(uEye, vWorld)), vColor.a);
}
)";

// Flat faces (most of the scene): the normal is the face's, so the light that comes from
// it alone is worked out once a face, and a pixel only adds what depends on the eye. The
// normal turns towards the eye as in the smooth program; a face drawn at all faces the eye.
const std::string kFlatVertex = kInputs + kFaceLight + R"(
uniform vec3 uEye;
out vec3 vToEye;
flat out vec3 vNormal;
flat out vec4 vColor;
flat out float vUnlit;
void main() {
    vec4 world = aWorld * vec4(aPosition, 1.0);
    vToEye = uEye - world.xyz;
    vec3 n = normalize(mat3(aWorld) * aNormal);
    if (dot(n, vToEye) < 0.0) n = -n;
    vNormal = n;
    vColor = vec4(aParams.x < 0.5 ? FaceLit(aColor.rgb, n) : aColor.rgb, aColor.a);
    vUnlit = aParams.x;
    gl_Position = uViewProjection * world;
}
)";

const std::string kFlatFragment = kEyeTerms + R"(
in vec3 vToEye;
flat in vec3 vNormal;
flat in vec4 vColor;
flat in float vUnlit;
out vec4 fragColor;
void main() {
    vec3 color = vColor.rgb;
    float eyeDistance = length(vToEye);
    if (vUnlit < 0.5) color += EyeLight(vNormal, vToEye / eyeDistance);
    fragColor = vec4(Fogged(color, eyeDistance), vColor.a);
}
)";

// From above, from the camera's side of the tower and a little from the left.
const glm::vec3 kLight = glm::normalize(glm::vec3(-0.35f, 0.85f, -0.45f));

// A software GL rasterises what is flushed on its own threads while the calling thread sets
// up the rest: a flush every few instances lets the two overlap. The picture is the same.
constexpr size_t kInstancesPerFlush = 24;

bool Translucent(const MeshRenderer& renderer) {
    return renderer.material.color.a < 0.999f;
}

}  // namespace

MeshPass::MeshPass()
    : smooth_("mesh", kVertex.c_str(), kFragment.c_str()),
      flat_("flat mesh", kFlatVertex.c_str(), kFlatFragment.c_str()) {
    glGenBuffers(1, &instanceBuffer_);
}

MeshPass::~MeshPass() {
    glDeleteBuffers(1, &instanceBuffer_);
}

void MeshPass::DrawInstances(const GpuMesh& mesh, std::vector<Instance>& instances) {
    if (mesh.indexCount == 0) return;
    std::erase_if(instances, [&](const Instance& i) {
        return !frustum_.MayShow(mesh.bounds.Transformed(i.world));
    });
    if (instances.empty()) return;
    (mesh.flatFaces ? flat_ : smooth_).Use();
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t bytes = instances.size() * sizeof(Instance);
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, 2 * instanceCapacity_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
    // Attributes 2 to 7: the world matrix's four columns, the colour, the parameters.
    const size_t offsets[] = {offsetof(Instance, world),
                              offsetof(Instance, world) + sizeof(glm::vec4),
                              offsetof(Instance, world) + 2 * sizeof(glm::vec4),
                              offsetof(Instance, world) + 3 * sizeof(glm::vec4),
                              offsetof(Instance, color),
                              offsetof(Instance, params)};
    for (GLuint i = 0; i < std::size(offsets); ++i) {
        glEnableVertexAttribArray(2 + i);
        glVertexAttribDivisor(2 + i, 1);
    }
    for (size_t first = 0; first < instances.size(); first += kInstancesPerFlush) {
        const size_t count = std::min(kInstancesPerFlush, instances.size() - first);
        const size_t base = first * sizeof(Instance);
        for (GLuint i = 0; i < std::size(offsets); ++i) {
            glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<const void*>(base + offsets[i]));
        }
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(count));
        glFlush();
    }
}

void MeshPass::Begin(const View& view) {
    const glm::mat4 viewProjection = view.projection * view.view;
    frustum_ = Frustum(viewProjection);
    for (const GlProgram* program : {&smooth_, &flat_}) {
        program->Use();
        program->Set("uViewProjection", viewProjection);
        program->Set("uEye", view.eye);
        program->Set("uLight", kLight);
        program->Set("uFogColor", view.fogColor);
        program->Set("uFog", glm::vec2(view.fogStart, view.fogEnd));
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
}

void MeshPass::End() {
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void MeshPass::DrawOpaque(const std::vector<SceneItems::Item<const MeshRenderer>>& meshes,
                          const View& view) {
    Begin(view);
    // Grouped by mesh, in the order meshes first appear, so that frames draw alike.
    std::vector<const Mesh*> order;
    std::unordered_map<const Mesh*, std::pair<SharedMesh, std::vector<Instance>>> groups;
    for (const auto& item : meshes) {
        if (Translucent(*item.component)) continue;
        auto& group = groups[item.component->mesh.get()];
        if (!group.first) {
            group.first = item.component->mesh;
            order.push_back(item.component->mesh.get());
        }
        group.second.push_back(InstanceOf(item));
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const Mesh* mesh : order) {
        auto& group = groups[mesh];
        DrawInstances(meshes_.Get(group.first), group.second);
    }
    End();
    if (++frames_ % 300 == 0) meshes_.Prune();
}

void MeshPass::DrawTranslucent(const std::vector<SceneItems::Item<const MeshRenderer>>& meshes,
                               const View& view) {
    std::vector<const SceneItems::Item<const MeshRenderer>*> translucent;
    for (const auto& item : meshes) {
        if (Translucent(*item.component)) translucent.push_back(&item);
    }
    if (translucent.empty()) return;
    Begin(view);
    auto depth = [&](const SceneItems::Item<const MeshRenderer>* item) {
        return glm::distance(view.eye, glm::vec3(item->world[3]));
    };
    std::stable_sort(translucent.begin(), translucent.end(),
                     [&](auto* a, auto* b) { return depth(a) > depth(b); });
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Neighbours in that order that share a mesh go in one draw: the same order, fewer calls.
    std::vector<Instance> run;
    for (size_t i = 0; i < translucent.size(); ++i) {
        run.push_back(InstanceOf(*translucent[i]));
        const SharedMesh& mesh = translucent[i]->component->mesh;
        if (i + 1 == translucent.size() || translucent[i + 1]->component->mesh != mesh) {
            DrawInstances(meshes_.Get(mesh), run);
            run.clear();
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    End();
}

MeshPass::Instance MeshPass::InstanceOf(const SceneItems::Item<const MeshRenderer>& item) {
    const Color& c = item.component->material.color;
    return Instance{
        item.world, {c.r, c.g, c.b, c.a}, {item.component->material.unlit ? 1.0f : 0.0f, 0, 0, 0}};
}

}  // namespace platform
