#pragma once

#include "calc/CRoundCore.h"

// The rounding object: holds one rule, lets the caller set its method and digits, and
// applies it. Made on the stack for each rounding.
class CRound {
public:
    void SetMethod(int method) { core_.SetMethod(method); }
    void SetDigits(int digits) { core_.SetDigits(digits); }
    const CRoundCore &Core() const { return core_; }
    double Round(double x) const { return core_.Apply(x); }

private:
    CRoundCore core_;
};
