// A skeletal mesh's level of detail on the headless device behind the facade: a chunk read from
// the mesh file is uploaded and drawn, and destroying the mesh frees exactly its chunks' device
// objects (the texture's go with the texture).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/pak/SGMemArchive.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/pipeline/SHWChunkDraw.h"
#include "engine/graphic/pipeline/SSkeletalMeshLODModel.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/graphic/device/TGLRecorder.h"
#include "tests/engine/graphic/pipeline/TPostFixture.h"
#include "tests/engine/scene/TTextureFiles.h"
#include "tests/engine/scene/skeletal/TSkeletalFixtures.h"

namespace
{
class SSkeletalMeshLODModelDeviceTest : public TPostTest
{
protected:
    // An object of the class read from `bytes` at 366, or null when the read failed.
    template <class T> T* Read(const char* className, const char* name, std::string bytes)
    {
        T* object = dynamic_cast<T*>(SCRuntime::CreateObjectByName(className));
        if (object == nullptr)
            return nullptr;
        object->SetName(name);
        SGMemArchive archive(reinterpret_cast<uint8_t*>(&bytes[0]),
                             static_cast<uint32_t>(bytes.size()), 0);
        archive.SetVersion(366);
        object->Serialize(archive);
        if (archive.HasFailed())
        {
            object->Release();
            return nullptr;
        }
        object->FileOverlapAsynComplete(nullptr, 1);
        return object;
    }
};

TEST_F(SSkeletalMeshLODModelDeviceTest, ALoadedChunkIsDrawnAndTheMeshFreesExactlyItsChunks)
{
    Init();
    TSkelMesh fixture = TSkelMesh::Chain(366);
    fixture.materials.clear();
    fixture.animation.clear();
    SSkeletalMesh* mesh = Read<SSkeletalMesh>("SSkeletalMesh", "hero", fixture.Body(366));
    ASSERT_NE(nullptr, mesh);
    TTextureBody body;
    body.Format(1, 1, 1);
    body.Mips.push_back(TMipRecord{1, 1, std::string("\xFF\x20\x20\xFF", 4)});
    STexture* texture = Read<STexture>("STexture", "skin", body.Bytes());
    ASSERT_NE(nullptr, texture);

    SHWSkinningVertexStream& chunk = *mesh->lodModels[0]->GetSections()[0].chunks[0];
    const uint64_t vertexKey = chunk.GetVertexStream()->GetResourceKey();
    const uint64_t indexKey = chunk.GetIndexStream().GetResourceKey();
    const SMatrix4 skinning[3] = {SMatrix4::IDENTITY, SMatrix4::IDENTITY, SMatrix4::IDENTITY};
    IRenderInterface* ri = Adapter()->BeginRender(&m_graphic->GetViewport());
    ASSERT_NE(nullptr, ri);
    ASSERT_EQ(1, ri->SetMaterial(texture));
    {
        TGLRecorder recorder;
        EXPECT_EQ(1, SHWDrawChunk(ri, chunk, skinning, 3, HW_SKINNED_VERTEX_TYPE));
        EXPECT_EQ(1u, recorder.CallsOf("glDrawElements").size());
    }
    Adapter()->EndRender(ri);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    EXPECT_EQ(1, Adapter()->HasResource(vertexKey));
    EXPECT_EQ(1, Adapter()->HasResource(indexKey));
    EXPECT_EQ(1, Adapter()->HasResource(texture->ResourceKey));

    mesh->Release();
    EXPECT_EQ(0, Adapter()->HasResource(vertexKey));
    EXPECT_EQ(0, Adapter()->HasResource(indexKey));
    EXPECT_EQ(1, Adapter()->HasResource(texture->ResourceKey));
    // A texture's last reference frees its device object on the facade's device too.
    const uint64_t textureKey = texture->ResourceKey;
    texture->Release();
    EXPECT_EQ(0, Adapter()->HasResource(textureKey));
}
} // namespace
