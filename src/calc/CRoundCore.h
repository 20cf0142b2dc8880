#pragma once

// One rounding rule: a method (0 = leave the value unchanged, 3 = half away from zero), a
// number of digits and a kind (2 = round to digits - 1 decimal places, never fewer than 0).
class CRoundCore {
public:
    static constexpr int kMethodUnchanged = 0;
    static constexpr int kMethodHalfAwayFromZero = 3;
    static constexpr int kKindDecimalPlaces = 2;

    int GetMethod() const { return method_; }
    int GetDigits() const { return digits_; }
    int GetKind() const { return kind_; }
    void SetMethod(int method) { method_ = method; }
    void SetDigits(int digits) { digits_ = digits; }

    // x rounded by the rule. Half away from zero to n decimals: y := x * 10^n stored as a
    // double; a fractional part within 1e-10 of a whole unit (but not zero) leaves
    // y * 10^-n unrounded, so that a value like 2.9999999999999 is not pushed either way;
    // otherwise a fraction of at least one half moves the whole part one unit away from zero.
    double Apply(double x) const;

private:
    int method_ = kMethodUnchanged;
    int digits_ = 1;
    int kind_ = kKindDecimalPlaces;
};
