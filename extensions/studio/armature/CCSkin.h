#pragma once
// The sprite an armature batches: it keeps its transform in the armature's
// space and, inside an armature, only writes its quad into the atlas of its
// texture instead of drawing itself. On its own it draws as a sprite.

#include <string>

#include "basalt/sprites/CCSprite.h"
#include "extensions/studio/armature/CCDatas.h"

namespace basalt {
namespace extension {

class CCArmature;
class CCBone;

class CCSkin : public CCSprite
{
public:
    static CCSkin* create();
    static CCSkin* create(const char* fileName);
    static CCSkin* createWithSpriteFrameName(const char* frameName);

    CCSkin();
    ~CCSkin() override;

    bool initWithSpriteFrameName(const char* frameName) override;
    bool initWithFile(const char* fileName) override;
    using CCSprite::initWithFile;
    // Writes the quad (corners in armature space) into the atlas, appending.
    void updateTransform() override;
    CCAffineTransform nodeToWorldTransform() override;

    virtual const CCBaseData& getSkinData() const { return m_sSkinData; }
    virtual void setSkinData(const CCBaseData& data);
    virtual CCBone* getBone() { return m_pBone; }
    virtual void setBone(CCBone* bone);
    virtual std::string getDisplayName() const { return m_strDisplayName; }

    void updateArmatureTransform();
    const CCAffineTransform& getSkinTransform() const { return m_tSkinTransform; }

protected:
    CCBaseData m_sSkinData;
    CCBone* m_pBone;
    CCArmature* m_pArmature;
    CCAffineTransform m_tSkinTransform;
    std::string m_strDisplayName;
};

}  // namespace extension
}  // namespace basalt
