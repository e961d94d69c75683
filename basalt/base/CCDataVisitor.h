#pragma once
// Double dispatch over the engine's value and container types: each class's
// acceptVisitor calls the visit overload for its own type.

#include <string>

namespace basalt {

class CCObject;
class CCBool;
class CCInteger;
class CCFloat;
class CCDouble;
class CCString;
class CCArray;
class CCDictionary;
class CCSet;

class CCDataVisitor
{
public:
    virtual ~CCDataVisitor();

    // Fallback for every type without an overload of its own.
    virtual void visitObject(const CCObject* p) = 0;

    // Each defaults to visitObject.
    virtual void visit(const CCBool* p);
    virtual void visit(const CCInteger* p);
    virtual void visit(const CCFloat* p);
    virtual void visit(const CCDouble* p);
    virtual void visit(const CCString* p);
    virtual void visit(const CCArray* p);
    virtual void visit(const CCDictionary* p);
    virtual void visit(const CCSet* p);
};

// Renders a value tree as indented text: scalars inline, containers as
// tagged blocks whose entries sit one tab deeper than the tags.
class CCPrettyPrinter : public CCDataVisitor
{
public:
    CCPrettyPrinter(int indentLevel = 0);

    virtual void clear();
    virtual std::string getResult();

    void visitObject(const CCObject* p) override;
    void visit(const CCBool* p) override;
    void visit(const CCInteger* p) override;
    void visit(const CCFloat* p) override;
    void visit(const CCDouble* p) override;
    void visit(const CCString* p) override;
    void visit(const CCArray* p) override;
    void visit(const CCDictionary* p) override;
    void visit(const CCSet* p) override;

private:
    // One tab per level; none for 0 or less.
    void setIndentLevel(int indentLevel);
    // Appends the rendering of pObject made by a printer one level deeper.
    void appendNested(CCObject* pObject);

    int m_nIndentLevel;
    std::string m_sIndentStr;
    std::string m_sResult;
};

}  // namespace basalt
