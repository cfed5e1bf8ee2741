/*
 * Builds the whole game scene in code: one helper for each part creates the objects, attaches
 * components, copies the tuning from the level data and links the pointers between them. Assemble
 * calls the helpers in dependency order, since the camera needs the road's core and the controller
 * needs the camera, the mover and the road. Prototypes hang under one root that stays inactive.
 * The live roots, the pool apart, are switched off as soon as they are made and woken together at
 * the end, in creation order, so components find their fields filled when they wake. Moving a
 * build call therefore also changes the wake order.
 */
#include "app/ringfall/GameScene.hpp"

#include <cmath>
#include <numbers>

#include "app/ringfall/GameScreens.hpp"
#include "app/ringfall/PieceFade.hpp"
#include "app/ringfall/PromoViews.hpp"
#include "ball/Ball.hpp"
#include "ball/BallMover.hpp"
#include "ball/CameraScaler.hpp"
#include "ball/FireBall.hpp"
#include "crosspromo/WaveAds.hpp"
#include "effects/EffectProc.hpp"
#include "game/GameManager.hpp"
#include "level/Figure.hpp"
#include "level/FigurePart.hpp"
#include "level/FinishGround.hpp"
#include "level/HiddenPieces.hpp"
#include "level/RoadBuilder.hpp"
#include "level/RotateSpin.hpp"
#include "level/ShapeMan.hpp"
#include "level/SkinMan.hpp"
#include "level/pool.hpp"
#include "monetization/MainThreadDispatcher.hpp"
#include "monetization/MyMonetizationManager.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/SoundSource.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CollisionMesh.hpp"
#include "platform/physics/MeshCollider.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/render/Primitives.hpp"
#include "services/SoundManager.hpp"
#include "sync/requests/DropboxSync.hpp"
#include "ui/UIManager.hpp"

using platform::Color;
using platform::GameObject;
using platform::Vector3;

namespace {

// A piece's slab, relative to its ring: the top sits 0.16 below the ring's height, so a ball
// resting one step below the ring above it floats just over it, with room for the ball's
// squash and the rings' scale wave.
constexpr float kPieceTop = -0.16f;
// With the top at -0.16 this makes a slab 0.1 thick, centred at -0.21. MakeFinish uses the same
// two heights, so the finish lies level with a ring's pieces.
constexpr float kPieceBottom = -0.26f;
constexpr int kBallFragments = 8;

// The looks of the scene: a lime ball that stands out on the pale column in front of which
// it bounces and on every skin's bricks and walls, a golden finish.
const Color kBallColor{0.5f, 1.0f, 0.0f, 1};
const Color kColumnColor{0.95f, 0.95f, 0.98f, 1};
const Color kFinishColor{1.0f, 0.82f, 0.25f, 1};

// Each name serves three times in BuildSounds: as the WAV file's stem, as the name of the child
// object and, for "fire_loop", as the mark of the clip that repeats. Renaming one here means
// renaming its file too.
const char* const kSoundNames[] = {"brick",     "ball_brick", "jump",      "fire_start",
                                   "fire_loop", "game_over",  "game_compl"};

// The mesh is taken by value and moved into the renderer, so a caller that passes a named mesh
// keeps its own reference. MakeFinish relies on this to share one cube among its confetti, and
// MakeShape to build the collider from the mesh it has just drawn.
platform::MeshRenderer* AddMesh(GameObject* object, platform::SharedMesh mesh, Color color) {
    auto* renderer = object->AddComponent<platform::MeshRenderer>();
    renderer->mesh = std::move(mesh);
    renderer->material.color = color;
    return renderer;
}

// A ring template: the ring with its first piece, an annular sector from angle 0.
GameObject* MakeShape(platform::Scene& scene, GameObject* templates,
                      const LevelData::Shape& shape) {
    // The ring is made under the inactive templates root, so it serves only as a pattern. It holds
    // a single piece; the full number goes to Figure through m_numParts.
    GameObject* ring = scene.CreateObject("Ring " + shape.name, templates);
    ring->AddComponent<Figure>()->m_numParts = shape.pieces;
    ring->AddComponent<EffectProc>();
    // The gap is taken out of each piece's share of the circle: 8 pieces with a gap of 5 degrees
    // give 360 / 8 - 5 = 40 degrees of slab. The piece count must be above zero and the gap
    // smaller than the share, or no usable sector is left.
    const float sweep = 360.0f / static_cast<float>(shape.pieces) - shape.gapDegrees;
    auto mesh = platform::Primitives::AnnularSector(shape.innerRadius, shape.outerRadius, sweep,
                                                    kPieceBottom, kPieceTop, 6);
    GameObject* piece = scene.CreateObject("Piece", ring);
    piece->AddComponent<FigurePart>();
    AddMesh(piece, mesh, Color::White());
    piece->AddComponent<PieceFade>();
    // The collision mesh is made from the vertices and indices of the drawn mesh, so a change of
    // radius, gap or slab height reaches both at once.
    auto* collider = piece->AddComponent<platform::MeshCollider>(
        platform::CollisionMesh::Make(mesh->vertices, mesh->indices), false);
    collider->SetTrigger(true);
    auto* body = piece->AddComponent<platform::RigidBody>();
    // Gravity is switched on just below, yet the frozen axes hold the piece in place. Once the
    // constraints are lifted the piece can fall without any other setting.
    body->SetConstraints(platform::RigidbodyConstraints::FreezeAll);
    body->SetUseGravity(true);
    return ring;
}

// Makes two templates: the confetti first, because the finish keeps a pointer to it in
// m_prefParts, then the finish itself with its disc and collider.
GameObject* MakeFinish(platform::Scene& scene, GameObject* templates, float radius) {
    GameObject* parts = scene.CreateObject("Finish Parts", templates);
    const Color colors[] = {{1, 0.85f, 0.2f, 1}, {0.3f, 0.9f, 0.5f, 1}, {1, 0.4f, 0.6f, 1}};
    auto cube = platform::Primitives::Box({0.12f, 0.12f, 0.12f});
    for (int i = 0; i < 12; ++i) {
        GameObject* bit = scene.CreateObject("Confetti", parts);
        // Twelve bits stand 30 degrees apart on a circle of 0.7 of the radius. Bit 3, for example,
        // is at 90 degrees, so at x = 0 and z = 0.7 * radius, is tilted by 90 degrees about x and
        // takes colour 3 % 3 = 0.
        float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / 12;
        bit->transform().SetLocalPosition(
            {radius * 0.7f * std::cos(angle), 0.05f, radius * 0.7f * std::sin(angle)});
        bit->transform().SetLocalEulerAngles({static_cast<float>(i) * 30, 45, 0});
        AddMesh(bit, cube, colors[i % 3]);
    }
    GameObject* finish = scene.CreateObject("Finish", templates);
    finish->AddComponent<FinishGround>()->m_prefParts = parts;
    const float thickness = kPieceTop - kPieceBottom;
    GameObject* disc = scene.CreateObject("Platform", finish);
    disc->transform().SetLocalPosition({0, (kPieceTop + kPieceBottom) / 2, 0});
    AddMesh(disc, platform::Primitives::Cylinder(radius, thickness, 40), kFinishColor);
    // The box sits on the finish object, not on the disc, next to the FinishGround component. It
    // has the disc's height and thickness but a square outline, and unlike the pieces' colliders
    // it is not made a trigger.
    finish->AddComponent<platform::BoxCollider>(Vector3(0, (kPieceTop + kPieceBottom) / 2, 0),
                                                Vector3(2 * radius, thickness, 2 * radius));
    return finish;
}

// The fragments are shifted by the orbit like the ball's own looks, so a copy placed at the ball
// object's position on the axis appears where the ball is seen.
GameObject* MakeBallParts(platform::Scene& scene, GameObject* templates,
                          const LevelData::BallTuning& tuning) {
    GameObject* parts = scene.CreateObject("Ball Parts", templates);
    auto bit = platform::Primitives::Sphere(tuning.radius * 0.45f, 6, 8);
    for (int i = 0; i < kBallFragments; ++i) {
        float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kBallFragments;
        GameObject* fragment = scene.CreateObject("Fragment", parts);
        // The fragments form a ring that waves up and down twice per turn: fragment 1, at 45
        // degrees, has sin(90) = 1 and sits 0.3 of the radius high, while fragment 3, at 135
        // degrees, sits as far below the centre.
        fragment->transform().SetLocalPosition(
            {tuning.radius * 0.5f * std::cos(angle), tuning.radius * 0.3f * std::sin(angle * 2),
             -tuning.orbit + tuning.radius * 0.5f * std::sin(angle)});
        AddMesh(fragment, bit, kBallColor);
        // Gravity can be on from the start because the template is inactive; the fragments fall
        // only in an active copy.
        fragment->AddComponent<platform::RigidBody>()->SetUseGravity(true);
    }
    return parts;
}

// The fire mode's looks: a flame that streams up behind the falling ball, and a burst of
// sparks when it starts.
platform::ParticleSystem* AddParticles(platform::Scene& scene, const char* name, GameObject* parent,
                                       float orbit, bool loop) {
    GameObject* object = scene.CreateObject(name, parent);
    object->transform().SetLocalPosition({0, 0, -orbit});
    auto* particles = object->AddComponent<platform::ParticleSystem>();
    particles->loop = loop;
    // The flame emits 220 particles a second that live 0.4 s, so about 88 are alive at once. The
    // burst emits 40 together and has a rate of zero, so nothing follows them. Both end at alpha 0
    // and fade out rather than vanish.
    if (loop) {
        particles->ratePerSecond = 220;
        particles->lifetime = 0.4f;
        particles->speed = 0.5f;
        particles->size = 0.34f;
        particles->endSize = 0.06f;
        particles->acceleration = {0, 1.5f, 0};
        particles->startColor = {1, 0.86f, 0.3f, 1};
        particles->endColor = {1, 0.18f, 0.04f, 0};
    } else {
        particles->burst = 40;
        particles->ratePerSecond = 0;
        particles->lifetime = 0.55f;
        particles->speed = 2.4f;
        particles->size = 0.11f;
        particles->endSize = 0.02f;
        particles->additive = true;
        particles->startColor = {1, 0.9f, 0.45f, 1};
        particles->endColor = {1, 0.3f, 0.1f, 0};
    }
    return particles;
}

void BuildSounds(platform::Scene& scene, const std::filesystem::path& assets) {
    GameObject* sounds = scene.CreateObject("Sounds");
    // Switched off before SoundManager is added, so the manager wakes only after the child sources
    // below exist.
    sounds->SetActive(false);
    sounds->AddComponent<SoundManager>();
    for (const char* name : kSoundNames) {
        auto clip = platform::AudioClip::LoadWav(assets / "sounds" / (std::string(name) + ".wav"));
        auto* source = scene.CreateObject(name, sounds)->AddComponent<platform::SoundSource>(clip);
        // The name is turned into a string so that the text is compared, not the pointers. Only
        // the fire loop repeats; the other clips play once through.
        source->source().SetLoop(std::string(name) == "fire_loop");
    }
}

// Fills the two lists in the order of the level data. The ring templates are made under the
// inactive root, while the skins are copied as plain data.
void BuildCatalogues(platform::Scene& scene, GameObject* templates, const LevelData& data) {
    GameObject* catalogues = scene.CreateObject("Catalogues");
    catalogues->SetActive(false);
    auto* shapes = catalogues->AddComponent<ShapeMan>();
    for (const auto& shape : data.shapes)
        shapes->m_list.emplace_back(MakeShape(scene, templates, shape));
    catalogues->AddComponent<SkinMan>()->m_list = data.skins;
}

// The ball object sits on the tower's axis; its body, collider and looks are offset toward
// the camera, so that it falls over the middle of the ring band.
Ball* BuildBall(platform::Scene& scene, GameObject* templates, const LevelData::BallTuning& tuning) {
    GameObject* ballObject = scene.CreateObject("Ball");
    ballObject->SetActive(false);
    auto* body = ballObject->AddComponent<platform::RigidBody>();
    // The fall speed is handed to BallMover as m_velocity, so gravity stays off here; with it on,
    // the body would also gather speed of its own.
    body->SetUseGravity(false);
    // Only the ball's height changes: a wall's push would otherwise move it off its path
    // round the tower, until it falls beside the rings and the finish.
    body->SetConstraints(platform::RigidbodyConstraints::FreezeRotation |
                         platform::RigidbodyConstraints::FreezePositionX |
                         platform::RigidbodyConstraints::FreezePositionZ);
    ballObject->AddComponent<platform::SphereCollider>(Vector3(0, 0, -tuning.orbit), tuning.radius);
    ballObject->AddComponent<EffectProc>();
    auto* mover = ballObject->AddComponent<BallMover>();
    mover->m_stepSize = tuning.stepSize;
    mover->m_velocity = tuning.velocity;
    auto* ball = ballObject->AddComponent<Ball>();
    GameObject* coreSphere = scene.CreateObject("Core Sphere", ballObject);
    coreSphere->transform().SetLocalPosition({0, 0, -tuning.orbit});
    AddMesh(coreSphere, platform::Primitives::Sphere(tuning.radius, 16, 24), kBallColor);
    GameObject* trail = scene.CreateObject("Trail", ballObject);
    trail->transform().SetLocalPosition({0, 0, -tuning.orbit});
    auto* trailRenderer = trail->AddComponent<platform::TrailRenderer>();
    // 1.6 radii is 80 percent of the ball's width, so the trail stays a little narrower than the
    // ball in front of it.
    trailRenderer->width = tuning.radius * 1.6f;
    trailRenderer->color = {kBallColor.r, kBallColor.g, kBallColor.b, 0.6f};
    ball->m_coreSphere = coreSphere;
    ball->m_trail = trail;
    ball->m_partsFire = AddParticles(scene, "Fire", ballObject, tuning.orbit, true);
    ball->m_partsFireStart = AddParticles(scene, "Fire Start", ballObject, tuning.orbit, false);
    ball->m_prefBallParts = MakeBallParts(scene, templates, tuning);
    return ball;
}

// The road: a static parent holding the spinning core and the central column.
RoadBuilder* BuildRoad(platform::Scene& scene, GameObject* templates, const LevelData& data) {
    // The core and the column are siblings, so the core's spin turns what hangs under the core and
    // leaves the column still.
    GameObject* roadObject = scene.CreateObject("Road");
    roadObject->SetActive(false);
    auto* road = roadObject->AddComponent<RoadBuilder>();
    GameObject* core = scene.CreateObject("Core", roadObject);
    core->AddComponent<RotateSpin>()->m_speed = data.road.spinSpeed;
    GameObject* column = scene.CreateObject("Column", roadObject);
    AddMesh(column, platform::Primitives::Cylinder(data.road.columnRadius, 2, 32), kColumnColor);
    road->m_objCore = core;
    road->m_objCylinder = column;
    // The finish takes the outer radius of the first shape, so the level data must hold at least
    // one shape.
    road->m_prefFinish = MakeFinish(scene, templates, data.shapes.front().outerRadius);
    road->m_selectLevel = data.road.selectLevel;
    road->m_offset = data.road.offset;
    road->m_rotateStep = data.road.rotateStep;
    road->m_settings = data.settings;
    road->m_seetingsLoop = data.settingsLoop;
    return road;
}

// Whatever falls off the road ends in the pool far below it.
void BuildPool(platform::Scene& scene, float ringOffset) {
    GameObject* sink = scene.CreateObject("Pool");
    // The depth grows with the ring spacing so that the pool stays below the tower: a spacing of
    // 0.5 gives -0.5 * 220 - 10 = -120, with the trigger reaching from -121 to -119.
    sink->transform().SetPosition({0, -ringOffset * 220 - 10, 0});
    sink->AddComponent<platform::BoxCollider>(Vector3(0), Vector3(40, 2, 40))->SetTrigger(true);
    sink->AddComponent<pool>();
}

struct CameraRig {
    GameObject* carrier;
    platform::SkyBackground* sky;
};

// The camera rides on a carrier that the controller moves down with the ball.
CameraRig BuildCamera(platform::Scene& scene, float orbit, RoadBuilder& road) {
    // Needs the road built first, because the hiding of pieces is attached to its core and takes
    // the camera as its eye.
    GameObject* carrier = scene.CreateObject("Camera Carrier");
    carrier->SetActive(false);
    GameObject* cameraObject = scene.CreateObject("Camera", carrier);
    const Vector3 eye(0, 2.0f, -4.6f);
    const Vector3 lookAt(0, -0.8f, -orbit);
    // The camera's place is relative to the carrier, so moving the carrier keeps the view's angle.
    // The eye is on the ball's side of the tower, at negative z, and looks down at a point 0.8
    // below the carrier's height on the ball's orbit.
    cameraObject->transform().SetLocalPosition(eye);
    cameraObject->transform().SetLocalRotation(
        glm::quatLookAt(glm::normalize(lookAt - eye), Vector3(0, 1, 0)));
    cameraObject->AddComponent<platform::Camera>()->fieldOfView = 60;
    cameraObject->AddComponent<CameraScaler>();
    auto* sky = cameraObject->AddComponent<platform::SkyBackground>();
    // Added after the core's spin and the camera's move: it sees the tower as it is drawn.
    road.m_objCore->AddComponent<HiddenPieces>()->m_eye = cameraObject;
    return {carrier, sky};
}

// FireBall is added before GameManager on the same object, and Assemble later fetches it from
// there. The manager's m_ui is still empty on return; Assemble sets it once the screens exist.
GameManager* BuildController(platform::Scene& scene, const LevelData::Fire& tuning,
                             const CameraRig& camera, BallMover* mover, RoadBuilder* road) {
    GameObject* controller = scene.CreateObject("Game");
    controller->SetActive(false);
    auto* fire = controller->AddComponent<FireBall>();
    fire->m_killsToStart = tuning.killsToStart;
    fire->m_fillSpeed = tuning.fillSpeed;
    fire->m_unfillSpeed = tuning.unfillSpeed;
    fire->m_fireSpeed = tuning.fireSpeed;
    auto* game = controller->AddComponent<GameManager>();
    game->m_camera = camera.carrier;
    game->m_ballMover = mover;
    game->m_roadBuilder = road;
    game->background = camera.sky;
    return game;
}

// The monetization package's two singletons, which survive scene loads; then the sync client,
// which wakes after the manager that stores the token it reads; then the cross-promotion,
// which asks the client for the catalogue at its start.
void BuildMonetization(platform::Scene& scene, GameObject* templates,
                       const DBXSync::DropboxSyncSettings& sync) {
    GameObject* monetization = scene.CreateObject("Monetization");
    monetization->SetActive(false);
    monetization->AddComponent<MyMonetization::MyMonetizationManager>();
    GameObject* dispatcher = scene.CreateObject("MainThreadDispatcher");
    dispatcher->SetActive(false);
    dispatcher->AddComponent<MyMonetization::MainThreadDispatcher>();
    GameObject* syncClient = scene.CreateObject("DropboxSync");
    syncClient->SetActive(false);
    syncClient->AddComponent<DBXSync::DropboxSync>(sync);
    GameObject* promotion = scene.CreateObject("WaveAds");
    promotion->SetActive(false);
    auto* waveAds = promotion->AddComponent<MyMonetization::WaveAds::WaveAds>();
    // Both promotion layouts are built under the inactive templates root, so they stay hidden and
    // serve as patterns for WaveAds.
    waveAds->fullscreenAdTemplate = BuildFullscreenPromotion(scene, templates);
    waveAds->smallscreenAdTemplate = BuildSmallPromotion(scene, templates);
}

}  // namespace

// Expects level data with at least one shape. The returned pointers refer to components that the
// scene's objects hold, so they are of use only while those objects exist.
GameScene GameScene::Assemble(platform::Scene& scene, const LevelData& data,
                              const std::filesystem::path& assets,
                              const DBXSync::DropboxSyncSettings& sync) {
    GameScene result;
    result.spinSpeed = data.road.spinSpeed;
    GameObject* templates = scene.CreateObject("Templates");
    // Must stay inactive for good: waking it would show the pattern rings, finish, ball fragments
    // and promotions, and start their components.
    templates->SetActive(false);
    BuildCatalogues(scene, templates, data);
    BuildSounds(scene, assets);
    result.ball = BuildBall(scene, templates, data.ball);
    result.ballMover = result.ball->gameObject().GetComponent<BallMover>();
    result.road = BuildRoad(scene, templates, data);
    BuildPool(scene, data.road.offset);
    const CameraRig camera = BuildCamera(scene, data.ball.orbit, *result.road);
    result.game = BuildController(scene, data.fire, camera, result.ballMover, result.road);
    result.fire = result.game->gameObject().GetComponent<FireBall>();
    BuildMonetization(scene, templates, sync);
    result.ui = BuildScreens(scene, result.buttons);
    // Set before the roots wake, since the controller was created before the canvas and so wakes
    // ahead of it.
    result.game->m_ui = result.ui;
    // Components wake now, in the order they were made.
    for (GameObject* root : scene.Roots()) {
        // The templates root is the one left out, which keeps the prototypes asleep. Windows that
        // were switched off on their own inside the canvases stay hidden when their root wakes.
        if (root != templates) root->SetActive(true);
    }
    return result;
}
