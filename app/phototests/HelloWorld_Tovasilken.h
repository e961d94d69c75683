#pragma once
// The which-parent test (id 30): photos of a father, a mother and their
// child in three frames; two seconds after analyse, how much the child
// takes after each parent, as two percentages that add up to 100.

#include "app/phototests/PhotoTestLayer.h"

class HelloWorld_Tovasilken : public PhotoTestLayer
{
public:
    static basalt::CCScene* scene(int gameId);
    const PhotoTestRules& rules() const override;
    int& analysisCount() override { return s_analyses; }
    void showResult(float dt) override;

    // The father's share for a draw of randomFloat(30, 80).
    static int dadPercent(float draw);
    basalt::CCLabelTTF* getDadLabel() const { return resultLabelLeft; }
    basalt::CCLabelTTF* getMomLabel() const { return resultLabelRight; }

    static int s_analyses;
};
