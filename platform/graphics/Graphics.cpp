/*
 * Draws nothing itself: a draw, blit or clear is stamped with the current frame number and
 * appended to the runtime's DrawRecord service, whose lists the Frame getters expose. The record
 * drops older entries when the BeforeFrame stage runs, so the lists can be read until then. The
 * active render texture lives in the same record but is not frame data: it stays set until
 * SetActive changes it.
 */
#include "platform/graphics/Graphics.h"

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/ImageEffect.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"

namespace Platform {

DrawRecord::DrawRecord(Runtime& rt) {
    // First-frame hooks run before this stage and may already have drawn for this frame.
    rt.AddStageHandler(FrameStage::BeforeFrame, [this] {
        const int frame = Time::FrameCount();
        // Entries of the current number stay: when frame 7 begins, a draw stamped 6 goes and one
        // stamped 7 is kept, where clearing the lists outright would lose it.
        std::erase_if(draws, [frame](const DrawCall& d) { return d.frame < frame; });
        std::erase_if(blits, [frame](const BlitCall& b) { return b.frame < frame; });
        std::erase_if(clears, [frame](const ClearCall& c) { return c.frame < frame; });
    });
}

void Graphics::DrawMesh(Mesh* mesh, const Matrix4x4& matrix, Material* material, int layer, Camera* camera,
                        int submeshIndex) {
    if (!IsAlive(mesh)) {
        Log::Error("[Graphics] DrawMesh: no mesh to draw");
        return;
    }
    if (submeshIndex < 0 || submeshIndex >= mesh->SubMeshCount()) {
        Log::Error("[Graphics] DrawMesh: " + mesh->Name() + " has no submesh " + std::to_string(submeshIndex), mesh);
        return;
    }
    DrawCall call;
    call.mesh.Reset(mesh);
    call.submeshIndex = submeshIndex;
    call.matrix = matrix;
    call.material.Reset(material);
    call.layer = layer;
    call.camera.Reset(camera);
    call.frame = Time::FrameCount();
    Runtime::Get().Service<DrawRecord>().draws.push_back(std::move(call));
}

// This is the live list, so a reference to one of its entries may dangle after another DrawMesh or
// the next BeforeFrame stage.
const std::vector<DrawCall>& Graphics::FrameDraws() { return Runtime::Get().Service<DrawRecord>().draws; }

void Graphics::Blit(RenderTexture* source, RenderTexture* destination, Material* material, int pass) {
    if (!IsAlive(destination)) {
        Log::Error("[Graphics] Blit: no destination to draw into");
        return;
    }
    BlitCall call;
    call.source.Reset(source);
    call.destination.Reset(destination);
    call.material.Reset(material);
    // The values are copied because the material may be changed between two blits; through the
    // reference alone, the earlier blit would show the later values.
    if (IsAlive(material)) call.values = material->Values();
    call.pass = pass;
    call.frame = Time::FrameCount();
    Runtime::Get().Service<DrawRecord>().blits.push_back(std::move(call));
}

const std::vector<BlitCall>& Graphics::FrameBlits() { return Runtime::Get().Service<DrawRecord>().blits; }

void Graphics::Clear(bool clearDepth, bool clearColor, const Color& color) {
    DrawRecord& record = Runtime::Get().Service<DrawRecord>();
    ClearCall call;
    // The target is taken now, so a SetActive after this call does not redirect a clear already
    // recorded.
    call.target = record.activeTarget;
    call.depth = clearDepth;
    call.color = clearColor;
    call.value = color;
    call.frame = Time::FrameCount();
    record.clears.push_back(std::move(call));
}

const std::vector<ClearCall>& Graphics::FrameClears() { return Runtime::Get().Service<DrawRecord>().clears; }

RenderTexture* RenderTexture::Active() { return Runtime::Get().Service<DrawRecord>().activeTarget.Get(); }

void RenderTexture::SetActive(RenderTexture* texture) { Runtime::Get().Service<DrawRecord>().activeTarget.Reset(texture); }

}  // namespace Platform
