/*
 * Draws shapes through DebugDraw and inspects what reaches the platform: wire shapes end up as
 * lines in the frame's line list, immediate shapes as vertex batches. Both lists pile up within a
 * frame and start again at the next, so cases are separated by a runtime step, and counts without
 * one are running sums. The expected order of lines is part of the checks, since they are read by
 * index. Other tests cover the one-shot choice between debug and gizmo lines, the refusal of
 * unusable spacings and the fitting of ring sectors into a fixed buffer.
 */
#include "diagnostics/DebugDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/graphics/DebugLines.h"
#include "platform/graphics/Shader.h"
#include "platform/math/Quaternion.h"
#include "support/LogCapture.h"
#include "support/MathExpect.h"
#include "support/TestRuntime.h"

using Platform::Color;
using Platform::DebugLine;
using Platform::GLMode;
using Platform::Vector3;
using Testing::RT;

namespace {

const std::vector<DebugLine>& Lines() { return Platform::Debug::FrameLines(); }

// Direction matters: a line drawn from b to a fails, so the tests using this also fix the order in
// which a shape is traced.
void ExpectLine(const DebugLine& l, const Vector3& a, const Vector3& b) {
    Testing::ExpectVecNear(l.start, a, 1e-5f);
    Testing::ExpectVecNear(l.end, b, 1e-5f);
}

// Counts this frame's lines by the route they took, gizmo or debug. Without a step between draws
// the result includes the earlier ones.
int CountGizmo(bool gizmo) {
    int n = 0;
    for (const DebugLine& l : Lines()) n += l.gizmo == gizmo ? 1 : 0;
    return n;
}

}  // namespace

TEST(DebugDraw, CirclesUseAtLeastFourSegmentsOfAtMostTheArcLength) {
    // The circumference of 6.28 would fit in one arc of length 10, so the minimum of four segments
    // applies. The circle lies in the plane z = 1 and runs from +x to +y.
    DebugDraw::DrawCircle(Vector3(1, 1, 1), 1.0f, 10.0f, Color::Red());
    ASSERT_EQ(Lines().size(), 4u);
    // The fifth point repeats the first, so the loop also checks that the last segment closes the
    // circle.
    const Vector3 points[5] = {{2, 1, 1}, {1, 2, 1}, {0, 1, 1}, {1, 0, 1}, {2, 1, 1}};
    for (int i = 0; i < 4; ++i) ExpectLine(Lines()[static_cast<std::size_t>(i)], points[i], points[i + 1]);
    EXPECT_EQ(Lines()[0].color, Color::Red());
    // With no override set, lines go by the debug route.
    EXPECT_FALSE(Lines()[0].gizmo);

    struct SegmentCase {
        float radius, arcLength;
        std::size_t segments;
    };
    // The count is the circumference over the arc length, rounded up: 6.28 / 1 gives 7 and 12.57 /
    // 0.5 = 25.1 gives 26. Radius 0 would give none, but the minimum still yields 4 lines of no
    // length.
    for (const SegmentCase& c : {SegmentCase{1, 1, 7}, SegmentCase{2, 0.5f, 26}, SegmentCase{0, 1, 4}}) {
        SCOPED_TRACE(c.segments);
        RT().Step(1.0 / 60.0);  // a new frame clears the lines
        DebugDraw::DrawCircleXZ(Vector3::Zero(), c.radius, c.arcLength, Color::White());
        EXPECT_EQ(Lines().size(), c.segments);
    }
    // The horizontal circle starts on +z and turns towards +x; a mapping moves every point.
    RT().Step(1.0 / 60.0);
    DebugDraw::DrawCircleXZ(Vector3::Zero(), 1.0f, 10.0f, Color::White(), [](const Vector3& p) { return p + Vector3(0, 5, 0); });
    ExpectLine(Lines()[0], Vector3(0, 5, 1), Vector3(1, 5, 0));

    // A cylinder: bottom, top and a side line per segment.
    RT().Step(1.0 / 60.0);
    // The position is the middle of the cylinder: height 2 around y = 1 spans 0 to 2.
    DebugDraw::DrawCylinder(Vector3(0, 1, 0), 1.0f, 2.0f, 10.0f, Color::White());
    // Four segments with three lines each, stored segment by segment rather than ring by ring,
    // hence the bottom, top and side at indices 0, 1 and 2.
    ASSERT_EQ(Lines().size(), 12u);
    ExpectLine(Lines()[0], Vector3(0, 0, 1), Vector3(1, 0, 0));
    ExpectLine(Lines()[1], Vector3(0, 2, 1), Vector3(1, 2, 0));
    ExpectLine(Lines()[2], Vector3(0, 0, 1), Vector3(0, 2, 1));
}

TEST(DebugDraw, AnOverrideCoversOneOutermostCall) {
    Testing::LogCapture cap;
    // The override is only pending at this point; the next draw call uses it up.
    DebugDraw::DrawLineFunc(DebugDraw::EDrawLineFunc::Gizmos);
    EXPECT_EQ(DebugDraw::_pCurrentDrawLineFunc(), DebugDraw::EDrawLineFunc::Gizmos);
    DebugDraw::DrawLineFunc(DebugDraw::EDrawLineFunc::Debug);  // a second pending override
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Warning, "Override draw-line function already set"));
    // The first override wins: a second one is refused with a warning and does not replace it.
    EXPECT_EQ(DebugDraw::_pCurrentDrawLineFunc(), DebugDraw::EDrawLineFunc::Gizmos);

    DebugDraw::DrawBox(Vector3::Zero(), Vector3(1, 2, 3), Color::Blue());
    EXPECT_EQ(CountGizmo(true), 12);
    // The box's colour is still set on Gizmos after the call, so code drawing gizmos afterwards
    // must not expect the former colour.
    EXPECT_EQ(Platform::Gizmos::GetColor(), Color::Blue());
    EXPECT_EQ(DebugDraw::_pCurrentDrawLineFunc(), DebugDraw::EDrawLineFunc::Debug);
    // The lock has to be back at 0 between draws, and the override gone with it, so that the next
    // box goes by the debug route.
    EXPECT_EQ(DebugDraw::_pDrawLineOverrideLock(), 0);
    DebugDraw::DrawBox(Vector3::Zero(), Vector3(1, 2, 3), Color::Blue());
    EXPECT_EQ(CountGizmo(false), 12);

    // Nested calls inside the outermost one (the plane forms, the axis cross) keep it.
    DebugDraw::DrawLineFunc(DebugDraw::EDrawLineFunc::Gizmos);
    DebugDraw::DrawTransform(Vector3::Zero(), Platform::Quaternion::Identity(), Vector3::One());
    // 12 box edges from before plus 3 axes. If the first nested call used up the override, the
    // other axes would be missing from this sum.
    EXPECT_EQ(CountGizmo(true), 15);
    DebugDraw::DrawLineFunc(DebugDraw::EDrawLineFunc::Gizmos);
    DebugDraw::DrawPlane4(Vector3::Zero(), Platform::Vector4(0, 1, 0, 0), 2.0f, Color::White());
    // A size of 2 with the default spacing gives 3 lines in each direction, so 6 more.
    EXPECT_EQ(CountGizmo(true), 15 + 6);

    // Null clears a pending override.
    DebugDraw::DrawLineFunc(DebugDraw::EDrawLineFunc::Gizmos);
    // Null is accepted while an override is pending and does not count as a second one: the
    // warning total at the end is still 1.
    DebugDraw::DrawLineFunc(DebugDraw::EDrawLineFunc::Null);
    DebugDraw::DrawLine(Vector3::Zero(), Vector3::One(), Color::White());
    // Still 12 + 3 + 6: the last line did not go to the gizmos.
    EXPECT_EQ(CountGizmo(true), 21);
    EXPECT_EQ(cap.Count(Platform::LogLevel::Warning), 1u);
}

TEST(DebugDraw, BoxAndStarCorners) {
    // The second vector holds half extents, so around x = 10 the box reaches from 9 to 11.
    DebugDraw::DrawBox(Vector3(10, 0, 0), Vector3(1, 2, 3), Color::White());
    ASSERT_EQ(Lines().size(), 12u);
    for (const DebugLine& l : Lines()) {
        // Every edge joins corners that differ along one axis only.
        const Vector3 d = l.end - l.start;
        // Each comparison adds 0 or 1, so the sum is the number of axes along which the edge runs;
        // a diagonal would give 2 or 3.
        const int axes = (std::fabs(d.x) > 1e-5f) + (std::fabs(d.y) > 1e-5f) + (std::fabs(d.z) > 1e-5f);
        EXPECT_EQ(axes, 1);
    }
    ExpectLine(Lines()[0], Vector3(9, -2, -3), Vector3(11, -2, -3));  // first corner, along x

    // With a transform: the centre moves with it, the extents scale and turn with it.
    auto* tm = Platform::SceneObject::Create("tm")->GetTransform();
    tm->SetPosition(Vector3(0, 5, 0));
    tm->SetRotation(Platform::Quaternion::Euler(0, 90, 0));
    tm->SetLocalScale(Vector3(2, 2, 2));
    // The transform is changed before the step; the new frame then starts with an empty list, so
    // index 0 belongs to the turned box.
    RT().Step(1.0 / 60.0);
    DebugDraw::DrawBox(Vector3::Zero(), Vector3(1, 1, 1), Color::White(), tm);
    ASSERT_EQ(Lines().size(), 12u);
    // Corner (-1, -1, -1) turned a quarter about y and doubled: (-2, -2, 2) around (0, 5, 0).
    Testing::ExpectVecNear(Lines()[0].start, Vector3(-2, 3, 2), 1e-4f);

    RT().Step(1.0 / 60.0);
    // The star stands on a box of half size 1 with its tips 3 from the centre: 6 tips with 4 lines
    // each make 24.
    DebugDraw::DrawStar(Vector3::Zero(), 1.0f, 3.0f, Color::White());
    ASSERT_EQ(Lines().size(), 24u);
    // Tips -x, +x, -y, +y, -z, +z, each to the four corners on its side.
    const Vector3 tips[6] = {{-3, 0, 0}, {3, 0, 0}, {0, -3, 0}, {0, 3, 0}, {0, 0, -3}, {0, 0, 3}};
    for (int t = 0; t < 6; ++t) {
        for (int k = 0; k < 4; ++k) {
            const DebugLine& l = Lines()[static_cast<std::size_t>(t * 4 + k)];
            Testing::ExpectVecNear(l.start, tips[t], 1e-5f);
            // Tips come in pairs per axis, the negative one first: t = 3 gives axis 1 and side +1,
            // the +y tip.
            const int axis = t / 2;
            const float side = (t % 2 == 0) ? -1.0f : 1.0f;
            // Checks just the coordinate along the tip's axis, which proves the corner is on the
            // right side. Which of the four corners it is gets checked for the first two lines
            // below.
            EXPECT_FLOAT_EQ(l.end[axis], side);
        }
    }
    ExpectLine(Lines()[0], Vector3(-3, 0, 0), Vector3(-1, -1, -1));
    ExpectLine(Lines()[1], Vector3(-3, 0, 0), Vector3(-1, -1, 1));
}

TEST(DebugDraw, PlaneGrids) {
    // The normal along the forward hint leaves no right axis: nothing is drawn.
    DebugDraw::DrawPlane(Vector3::Zero(), Vector3::Forward(), 4.0f, Color::White());
    DebugDraw::DrawPlane(Vector3::Zero(), Vector3::Up(), 4.0f, Color::White(), Vector3::Up());
    EXPECT_TRUE(Lines().empty());

    struct GridCase {
        float size, res;
        std::size_t linesPerSide;
        float start;
    };
    // There are floor(size / res) + 1 lines per side, and the start is half the cells, rounded
    // down, times res. Size 3 has 3 cells, so it starts at -1 and reaches 2, off centre; size 1
    // with res 2 has no whole cell and keeps one line at 0.
    for (const GridCase& c : {GridCase{4, 1, 5, -2}, GridCase{3, 1, 4, -1}, GridCase{2, 0.5f, 5, -1}, GridCase{1, 2, 1, 0}}) {
        SCOPED_TRACE(c.size);
        RT().Step(1.0 / 60.0);
        DebugDraw::DrawPlane(Vector3(0, 1, 0), Vector3::Up(), c.size, Color::White(), std::nullopt, c.res);
        ASSERT_EQ(Lines().size(), 2 * c.linesPerSide);
        // Up x forward = right (x); right x up = forward (z).
        const DebugLine& first = Lines()[0];
        // A line's length is the full size even where the spacing does not divide it: for size 1
        // and res 2 it runs from 0 to 1.
        ExpectLine(first, Vector3(c.start, 1, c.start), Vector3(c.start, 1, c.start + c.size));
        // With one line per side there is no neighbour to measure; index 1 would already be a
        // crossing line.
        if (c.linesPerSide > 1) {
            EXPECT_NEAR(Lines()[1].start.x - first.start.x, c.res, 1e-5f);
        }
        // All lines of the first direction come before the crossing ones, so the second set begins
        // at linesPerSide.
        const DebugLine& cross = Lines()[c.linesPerSide];
        ExpectLine(cross, Vector3(c.start, 1, c.start), Vector3(c.start + c.size, 1, c.start));
    }

    // The distance form centres the grid on the point projected onto the plane y = 3.
    RT().Step(1.0 / 60.0);
    // Here the plane's distance stands before the size, so two floats in a row are told apart by
    // position alone.
    DebugDraw::DrawPlane(Vector3(0, 10, 0), Vector3::Up(), 3.0f, 2.0f, Color::White());
    ASSERT_EQ(Lines().size(), 6u);
    EXPECT_FLOAT_EQ(Lines()[0].start.y, 3.0f);
    RT().Step(1.0 / 60.0);
    // The four-number form holds the terms of y + 2 = 0, so its last number has the opposite sign
    // to the distance above: 2 puts the grid at y = -2.
    DebugDraw::DrawPlane4(Vector3::Zero(), Platform::Vector4(0, 1, 0, 2), 2.0f, Color::White());
    EXPECT_FLOAT_EQ(Lines()[0].start.y, -2.0f);
}

TEST(DebugDraw, ShapesAndSpacingWarnings) {
    // The sizes are full lengths, x then z, around the centre: x runs from 0 to 2 and z from 1 to
    // 5. The four sides form one closed loop.
    DebugDraw::DrawRectangleXZ(Vector3(1, 2, 3), 2.0f, 4.0f, Color::White());
    ASSERT_EQ(Lines().size(), 4u);
    ExpectLine(Lines()[0], Vector3(0, 2, 1), Vector3(0, 2, 5));
    ExpectLine(Lines()[1], Vector3(0, 2, 5), Vector3(2, 2, 5));
    ExpectLine(Lines()[2], Vector3(2, 2, 5), Vector3(2, 2, 1));
    ExpectLine(Lines()[3], Vector3(2, 2, 1), Vector3(0, 2, 1));

    RT().Step(1.0 / 60.0);
    // A quarter turn about y takes +x to -z and +z to +x. The scale sets the axis lengths, so the
    // blue z axis ends at (3, 0, 0).
    DebugDraw::DrawTransform(Vector3::Zero(), Platform::Quaternion::Euler(0, 90, 0), Vector3(1, 2, 3));
    ASSERT_EQ(Lines().size(), 3u);
    ExpectLine(Lines()[0], Vector3::Zero(), Vector3(0, 0, -1));
    ExpectLine(Lines()[1], Vector3::Zero(), Vector3(0, 2, 0));
    ExpectLine(Lines()[2], Vector3::Zero(), Vector3(3, 0, 0));
    EXPECT_EQ(Lines()[0].color, Color::Red());
    EXPECT_EQ(Lines()[1].color, Color::Green());
    EXPECT_EQ(Lines()[2].color, Color::Blue());

    RT().Step(1.0 / 60.0);
    Testing::LogCapture cap;
    // A spacing of 0 or less cannot give a segment count, so these five calls must return with a
    // warning before drawing.
    DebugDraw::DrawPlane(Vector3::Zero(), Vector3::Up(), 4.0f, Color::White(), std::nullopt, 0.0f);
    DebugDraw::DrawCircle(Vector3::Zero(), 1.0f, 0.0f, Color::White());
    DebugDraw::DrawCircleXZ(Vector3::Zero(), 1.0f, -1.0f, Color::White());
    DebugDraw::DrawCylinder(Vector3::Zero(), 1.0f, 1.0f, 0.0f, Color::White());
    DebugDraw::DrawCircleSectorImmediate(Vector3::Zero(), Platform::Quaternion::Identity(), 1, 2, 0, 1, 0,
                                         Color::White(), Color::White());
    // Both outputs are checked, since the sector would show up in the batches and the other four
    // shapes in the line list.
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(Platform::GL::FrameBatches().empty());
    for (const char* text : {"[DebugDraw] DrawPlane: res must be above 0", "[DebugDraw] DrawCircle: arcLength must be above 0",
                             "[DebugDraw] DrawCircleXZ: arcLength must be above 0",
                             "[DebugDraw] DrawCylinder: arcLength must be above 0",
                             "[DebugDraw] DrawCircleSectorImmediate: maxEdgeLength must be above 0"})
        EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Warning, text)) << text;
}

TEST(DebugDraw, ImmediateShapesNeedTheShader) {
    // Removed before the first immediate draw, so the shared material cannot be built and the
    // three calls below have to leave without adding a batch.
    Platform::Shader::Remove(DebugDraw::SHADER_NAME);
    EXPECT_FALSE(DebugDraw::CheckMaterial());
    DebugDraw::DrawTriImmediate(Vector3::Zero(), Vector3::Right(), Vector3::Up(), Color::Red(), Color::White());
    DebugDraw::DrawQuadImmediate(Vector3::Zero(), Vector3::Right(), Vector3::One(), Vector3::Up(), Color::Red(), Color::White());
    DebugDraw::DrawCircleSectorImmediate(Vector3::Zero(), Platform::Quaternion::Identity(), 1, 2, 0, 1, 0.5f,
                                         Color::Red(), Color::White());
    EXPECT_TRUE(Platform::GL::FrameBatches().empty());

    Platform::Shader::Add(DebugDraw::SHADER_NAME, {{"_Color", Platform::ShaderPropertyType::Color}});
    // The earlier failure is not remembered: once the shader can be found, the next check builds
    // the material.
    EXPECT_TRUE(DebugDraw::CheckMaterial());
    EXPECT_EQ(DebugDraw::_pMaterial()->GetShader(), Platform::Shader::Find(DebugDraw::SHADER_NAME));
}

TEST(DebugDraw, ImmediateTriangleAndQuadDrawEachPartWithAVisibleColour) {
    const Color face(1, 0, 0, 0.5f);
    const Color edge(0, 0, 1, 1);
    // The mapping is applied to the vertices before they are recorded: (1, 0, 0) becomes (2, 0,
    // 0).
    DebugDraw::DrawTriImmediate(Vector3::Zero(), Vector3::Right(), Vector3::Up(), face, edge,
                                [](const Vector3& p) { return p * 2.0f; });
    // A reference to the live list: after each step below it shows the new frame's batches without
    // being fetched again.
    const auto& batches = Platform::GL::FrameBatches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].mode, GLMode::Triangles);
    EXPECT_EQ(batches[0].material.Get(), DebugDraw::_pMaterial());
    // The face batch must keep its own colour although the edges set the same property afterwards,
    // so the values are recorded per batch.
    EXPECT_EQ(batches[0].values.colors.at("_Color"), face);
    ASSERT_EQ(batches[0].vertices.size(), 3u);
    Testing::ExpectVecNear(batches[0].vertices[1], Vector3(2, 0, 0));
    EXPECT_EQ(batches[0].colors[0], face);
    EXPECT_EQ(batches[1].mode, GLMode::Lines);
    // Lines mode takes separate pairs: 3 edges need 6 vertices, and the quad's 4 edges below need
    // 8.
    EXPECT_EQ(batches[1].vertices.size(), 6u);
    EXPECT_EQ(batches[1].values.colors.at("_Color"), edge);
    EXPECT_EQ(Platform::GL::ModelView(), Platform::Matrix4x4::Identity());  // pushed and popped

    // A clear part is left out.
    RT().Step(1.0 / 60.0);
    DebugDraw::DrawQuadImmediate(Vector3::Zero(), Vector3::Right(), Vector3::One(), Vector3::Up(), Color::Clear(), edge);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].mode, GLMode::Lines);
    EXPECT_EQ(batches[0].vertices.size(), 8u);
    RT().Step(1.0 / 60.0);
    DebugDraw::DrawQuadImmediate(Vector3::Zero(), Vector3::Right(), Vector3::One(), Vector3::Up(), face, Color::Clear());
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].mode, GLMode::Quads);
    EXPECT_EQ(batches[0].vertices.size(), 4u);
}

TEST(DebugDraw, RingSector) {
    // A quarter ring from radius 1 to 2 with edges of at most 0.5.
    const float quarter = std::numbers::pi_v<float> / 2.0f;
    // The sector is swept from +x towards +y around (0, 0, 5), so it starts at (1, 0, 5) and (2,
    // 0, 5) and ends on the y axis.
    DebugDraw::DrawCircleSectorImmediate(Vector3(0, 0, 5), Platform::Quaternion::Identity(), 1.0f, 2.0f, 0.0f, quarter,
                                         0.5f, Color::Red(), Color::White());
    const auto& batches = Platform::GL::FrameBatches();
    ASSERT_EQ(batches.size(), 2u);
    // Inner: ceil(pi/2 / 0.5) = 4 segments (5 points); outer: ceil(pi / 0.5) = 7 (8 points).
    const auto& fill = batches[0].vertices;
    ASSERT_EQ(fill.size() % 3, 0u);
    Testing::ExpectVecNear(fill[0], Vector3(2, 0, 5));  // outer 0, inner 0, outer 1 opens the fill
    Testing::ExpectVecNear(fill[1], Vector3(1, 0, 5));
    const auto& edges = batches[1].vertices;
    // 4 inner and 7 outer segments plus the 2 straight ends, at 2 vertices each.
    EXPECT_EQ(edges.size(), 2u * (4 + 7 + 2));
    Testing::ExpectVecNear(edges[edges.size() - 2], Vector3(0, 1, 5), 1e-5f);  // last inner to last outer
    Testing::ExpectVecNear(edges[edges.size() - 1], Vector3(0, 2, 5), 1e-5f);
    // Inner index per outer segment o: ceil(5/8 * o) -> 0,1,2,2,3,4,4; a new index adds a triangle.
    EXPECT_EQ(fill.size(), 3u * (7 + 4));

    // Past the 64-point buffer the counts shrink to fit, keeping their ratio.
    RT().Step(1.0 / 60.0);
    Testing::LogCapture cap;
    DebugDraw::DrawCircleSectorImmediate(Vector3::Zero(), Platform::Quaternion::Identity(), 10.0f, 30.0f, 0.0f,
                                         2.0f * std::numbers::pi_v<float>, 0.5f, Color::Clear(), Color::White());
    ASSERT_EQ(batches.size(), 1u);
    // 127 inner and 378 outer points: ratio 127/378; outer floor(64 / 1.336) = 47, inner 15.
    EXPECT_EQ(batches[0].vertices.size(), 2u * (14 + 46 + 2));
    EXPECT_EQ(cap.Count(Platform::LogLevel::Warning), 0u);

    // So few inner points to so many outer ones that the ratio vanishes beside 1: the fix leaves
    // 64 + 1 points. Warned, and nothing is written past the buffer.
    RT().Step(1.0 / 60.0);
    // Radius 0 needs 1 inner point against some 200 million outer ones. The ratio of about 5e-9 is
    // too small to change a float 1, so the outer arc takes all 64 places.
    DebugDraw::DrawCircleSectorImmediate(Vector3::Zero(), Platform::Quaternion::Identity(), 0.0f, 1e8f, 0.0f, 1.0f,
                                         0.5f, Color::Red(), Color::White());
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Warning,
                             "[DebugDraw.DrawCircleSectorImmediate] Vertex buffer still too small after attempted fix"));
    // The whole sector is dropped, fill and edges alike, not cut off at the buffer's end.
    EXPECT_TRUE(batches.empty());
}
