#include "platform/gl/HiddenQuads.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using platform::DropHidden;
using platform::ScreenQuad;

ScreenQuad Quad(glm::vec2 min, glm::vec2 max, bool opaque, bool uniform) {
    ScreenQuad quad;
    quad.min = min;
    quad.max = max;
    quad.uvAtMin = {0, 1};
    quad.uvAtMax = {1, 0};
    quad.opaque = opaque;
    quad.uniform = uniform;
    return quad;
}

// How many of `quads` draw the pixel whose centre is `p`.
int Draws(const std::vector<ScreenQuad>& quads, glm::vec2 p) {
    int count = 0;
    for (const ScreenQuad& q : quads) {
        count += p.x >= q.min.x && p.x < q.max.x && p.y >= q.min.y && p.y < q.max.y;
    }
    return count;
}

// Every pixel of the quad that the cover leaves is drawn by exactly one piece, none under the
// cover; the pieces' texture coordinates are where the whole quad had them.
TEST(HiddenQuads, AUniformQuadIsCutToWhatTheLaterOpaqueOnesLeave) {
    const ScreenQuad under = Quad({10.5f, 20.25f}, {90.5f, 80.75f}, false, true);
    for (const ScreenQuad& cover : {
             Quad({30, 40}, {60, 70}, true, false),       // inside
             Quad({0, 50.5f}, {200, 60}, true, false),    // a band across
             Quad({70.25f, 0}, {300, 300}, true, false),  // the right side and beyond
             Quad({5, 5}, {12, 22}, true, false),         // a corner
         }) {
        std::vector<std::vector<ScreenQuad>> images{{under}, {cover}};
        DropHidden(images);
        ASSERT_EQ(images[1].size(), 1u) << "the cover itself is drawn";
        for (float y = 0.5f; y < 100; y += 1) {
            for (float x = 0.5f; x < 100; x += 1) {
                const glm::vec2 p(x, y);
                const int wanted = Draws({under}, p) && !Draws({cover}, p);
                ASSERT_EQ(Draws(images[0], p), wanted) << x << ", " << y;
            }
        }
        for (const ScreenQuad& piece : images[0]) {
            const glm::vec2 u = (piece.min - under.min) / (under.max - under.min);
            EXPECT_NEAR(piece.uvAtMin.x, u.x, 1e-5);
            EXPECT_NEAR(piece.uvAtMin.y, 1 - u.y, 1e-5);
        }
    }
}

TEST(HiddenQuads, OnlyLaterOpaqueQuadsHideAndOnlyUniformOnesAreCut) {
    const ScreenQuad big = Quad({0, 0}, {100, 100}, true, false);
    const ScreenQuad small = Quad({20, 20}, {40, 40}, false, false);
    const ScreenQuad half = Quad({50, 0}, {150, 100}, false, false);
    const ScreenQuad seeThrough = Quad({0, 0}, {100, 100}, false, true);
    struct Case {
        std::vector<std::vector<ScreenQuad>> images;
        std::vector<size_t> kept;  // quads left of each image
    };
    for (Case c : {
             Case{{{small}, {big}}, {0, 1}},         // wholly under: gone
             Case{{{big}, {small}}, {1, 1}},         // over an earlier one: stays
             Case{{{half}, {big}}, {1, 1}},          // partly under, not of one colour: whole
             Case{{{small}, {seeThrough}}, {1, 1}},  // under one that is not opaque: stays
             Case{{{small, half}, {}, {big}}, {1, 0, 1}},
         }) {
        DropHidden(c.images);
        for (size_t i = 0; i < c.images.size(); ++i) {
            EXPECT_EQ(c.images[i].size(), c.kept[i]) << "image " << i;
        }
    }
}

}  // namespace
