/*
 * Records debug lines, gizmo lines and immediate geometry in one runtime service, stamping each
 * entry with the frame count. A handler at the start of a frame drops older entries. Immediate
 * geometry follows an order: set a material pass, begin a batch, add vertices, end it. The matrix,
 * colour and gizmo colour carry over between frames until changed.
 */
#include "platform/graphics/DebugLines.h"

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Time.h"

namespace Platform {
namespace {
DebugDrawRecord& Record() { return Runtime::Get().Service<DebugDrawRecord>(); }
}  // namespace

DebugDrawRecord::DebugDrawRecord(Runtime& rt) {
    // The handler captures this, so the record must keep its address for as long as the handler
    // can run.
    rt.AddStageHandler(FrameStage::BeforeFrame, [this] {
        const int frame = Time::FrameCount();
        // With the count at 7, lines stamped 6 go and those already stamped 7 stay.
        std::erase_if(lines, [frame](const DebugLine& l) { return l.frame < frame; });
        std::erase_if(batches, [frame](const ImmediateBatch& b) { return b.frame < frame; });
    });
}

void Debug::DrawLine(const Vector3& start, const Vector3& end, const Color& color) {
    Record().lines.push_back(DebugLine{start, end, color, false, Time::FrameCount()});
}

// This is the live list, so a later draw or the frame cleanup can invalidate iterators into it.
const std::vector<DebugLine>& Debug::FrameLines() { return Record().lines; }

Color Gizmos::GetColor() { return Record().gizmoColor; }
void Gizmos::SetColor(const Color& color) { Record().gizmoColor = color; }

void Gizmos::DrawLine(const Vector3& from, const Vector3& to) {
    DebugDrawRecord& r = Record();
    r.lines.push_back(DebugLine{from, to, r.gizmoColor, true, Time::FrameCount()});
}

void GL::PushMatrix() {
    DebugDrawRecord& r = Record();
    r.matrixStack.push_back(r.matrix);
}

void GL::PopMatrix() {
    DebugDrawRecord& r = Record();
    if (r.matrixStack.empty()) {
        Log::Error("[GL] PopMatrix: no matrix was pushed");
        return;
    }
    r.matrix = r.matrixStack.back();
    r.matrixStack.pop_back();
}

Matrix4x4 GL::ModelView() { return Record().matrix; }
// The new matrix goes on the right: A followed by B leaves A * B, and the reverse order would give
// another result.
void GL::MultMatrix(const Matrix4x4& matrix) { Record().matrix = Record().matrix * matrix; }

void GL::SetActivePass(Material* material, int pass) {
    // Makes the call harmless when no runtime exists to hold the record.
    if (Runtime::Current() == nullptr) return;
    DebugDrawRecord& r = Record();
    r.activeMaterial.Reset(material);
    r.activePass = pass;
    r.activeFrame = Time::FrameCount();
}

void GL::Begin(GLMode mode) {
    DebugDrawRecord& r = Record();
    if (r.inBatch) {
        Log::Error("[GL] Begin: the previous batch was not ended; it is dropped");
        r.batches.pop_back();
        r.inBatch = false;
    }
    Material* material = r.activeMaterial.Get();
    // A pass expires with its frame: one set in frame 4 does not serve a batch begun in frame 5.
    if (material == nullptr || r.activeFrame != Time::FrameCount()) {
        Log::Error("[GL] Begin: no material pass was set this frame");
        return;
    }
    ImmediateBatch batch;
    batch.mode = mode;
    batch.material.Reset(material);
    // Copied now, so later changes to the material do not alter a batch already recorded.
    batch.values = material->Values();
    batch.pass = r.activePass;
    batch.matrix = r.matrix;
    batch.frame = Time::FrameCount();
    r.batches.push_back(std::move(batch));
    r.inBatch = true;
}

void GL::Color(const Platform::Color& color) { Record().currentColor = color; }

void GL::Vertex(const Vector3& vertex) {
    DebugDrawRecord& r = Record();
    if (!r.inBatch) return;  // Begin was refused and said so
    r.batches.back().vertices.push_back(vertex);
    // Pushed together with the vertex to keep both lists the same length; the colour applies until
    // it is set again.
    r.batches.back().colors.push_back(r.currentColor);
}

void GL::End() { Record().inBatch = false; }

const std::vector<ImmediateBatch>& GL::FrameBatches() { return Record().batches; }

}  // namespace Platform
