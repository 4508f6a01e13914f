/*
 * Checks the two ways of drawing by hand: single lines from Debug and Gizmos, and batches built
 * between GL::Begin and GL::End. Both are recorded in lists for the current frame, which the tests
 * read directly and which a step of the runtime empties. A batch also needs a material pass set
 * earlier in the same frame, and keeps the material values, matrix and vertex colours that held
 * while it was built.
 */
#include "platform/graphics/DebugLines.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/Runtime.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Shader.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using namespace Platform;
using Testing::RT;

TEST(DebugLines, RecordedForTheFrameWithGizmoLinesMarked) {
    // Starts a fresh frame, so that the exact count of two lines below covers only what this test
    // draws.
    RT().Step(1.0 / 60.0);
    Debug::DrawLine(Vector3::Zero(), Vector3::One(), Color::Red());
    Gizmos::SetColor(Color::Green());
    Gizmos::DrawLine(Vector3::One(), Vector3::Up());
    ASSERT_EQ(Debug::FrameLines().size(), 2u);
    EXPECT_FALSE(Debug::FrameLines()[0].gizmo);
    EXPECT_EQ(Debug::FrameLines()[0].color, Color::Red());
    EXPECT_TRUE(Debug::FrameLines()[1].gizmo);
    EXPECT_EQ(Debug::FrameLines()[1].color, Color::Green());
    EXPECT_EQ(Debug::FrameLines()[1].end, Vector3::Up());
    RT().Step(1.0 / 60.0);
    EXPECT_TRUE(Debug::FrameLines().empty());
    // The lines go with their frame, but the gizmo colour stays set until it is changed.
    EXPECT_EQ(Gizmos::GetColor(), Color::Green());
}

TEST(DebugLines, ImmediateBatchesTakeTheMaterialPassAndMatrix) {
    Testing::LogCapture cap;
    RT().Step(1.0 / 60.0);
    // With no pass set, Begin logs the error and the vertex that follows is dropped, so End adds
    // no batch.
    GL::Begin(GLMode::Lines);
    GL::Vertex(Vector3::One());
    GL::End();
    EXPECT_TRUE(GL::FrameBatches().empty());
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[GL] Begin: no material pass was set this frame"));
    GL::PopMatrix();
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[GL] PopMatrix: no matrix was pushed"));

    auto material = std::make_shared<Material>(Shader::Find("DebugDrawShader"));
    material->SetColor(Color::Blue());
    ASSERT_TRUE(material->SetPass(0));
    GL::PushMatrix();
    GL::MultMatrix(Matrix4x4::Translate(Vector3(1, 2, 3)));
    GL::Begin(GLMode::Triangles);
    // The colour applies to the vertices that come after it, so it must be set before each vertex:
    // the first one gets red and the second green.
    GL::Color(Color::Red());
    GL::Vertex(Vector3::Zero());
    GL::Color(Color::Green());
    GL::Vertex(Vector3::One());
    GL::End();
    GL::PopMatrix();
    // Popping brings back the identity, while the batch recorded before the pop still has the
    // translation.
    EXPECT_EQ(GL::ModelView(), Matrix4x4::Identity());
    ASSERT_EQ(GL::FrameBatches().size(), 1u);
    const ImmediateBatch& b = GL::FrameBatches()[0];
    EXPECT_EQ(b.mode, GLMode::Triangles);
    EXPECT_EQ(b.material.Get(), material.get());
    EXPECT_EQ(b.values.colors.at("_Color"), Color::Blue());
    EXPECT_EQ(b.matrix, Matrix4x4::Translate(Vector3(1, 2, 3)));
    ASSERT_EQ(b.colors.size(), 2u);
    EXPECT_EQ(b.colors[0], Color::Red());
    EXPECT_EQ(b.colors[1], Color::Green());

    // The pass holds for its frame only.
    RT().Step(1.0 / 60.0);
    EXPECT_TRUE(GL::FrameBatches().empty());
    cap.Clear();
    // The material had its pass set in the previous frame, but the step cleared it, so Begin fails
    // here just as it did at the start of the test.
    GL::Begin(GLMode::Quads);
    GL::End();
    EXPECT_TRUE(GL::FrameBatches().empty());
    EXPECT_EQ(cap.Count(LogLevel::Error), 1u);
}
