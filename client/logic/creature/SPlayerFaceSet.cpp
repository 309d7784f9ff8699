/*
 * Supplies the player face table and one shared creator, which declares the columns and passes its
 * own path and declaration to every table it makes.
 */
#include "client/logic/creature/SPlayerFaceSet.h"

SPlayerFaceSet::SPlayerFaceSet(const char* path, const STabConfigDec* dec)
    : STabConfigHelper(path, dec)
{
}

SPlayerFaceSet::~SPlayerFaceSet() = default;

SPlayerFaceSetCreator::SPlayerFaceSetCreator() : STabConfigCreator("./settings/player/face.txt")
{
    // Keep this order in step with COL_FACE_ID and COL_FACE_IMAGE.
    DecColInt("face_id");
    DecColStr("face_image", 64);
}

ILogicCfg* SPlayerFaceSetCreator::Create()
{
    return new SPlayerFaceSet(m_path.c_str(), &m_dec);
}

SPlayerFaceSetCreator* SPlayerFaceSetCreator::GetInstance()
{
    static SPlayerFaceSetCreator creator;
    return &creator;
}
