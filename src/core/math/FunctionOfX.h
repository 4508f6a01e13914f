#pragma once
// A sum of power terms of x, evaluated and written as a polynomial.
#include <string>
#include <vector>

class FunctionOfX {
public:
    // Marks the description text for the editor; it has no behaviour.
    struct FunctionOfXDescriptionAttribute {};

    struct FunctionSegment {
        float _multiplier = 0.0f;
        int _powerInt = 0;
        bool _doUsePowerFloat = false;
        float _powerFloat = 0.0f;

        double Power() const { return _doUsePowerFloat ? static_cast<double>(_powerFloat) : _powerInt; }
    };

    float Run(float forX);

    // Sorts `segments` itself, highest power first; "0" when there are none.
    static std::string MakeFunctionDescriptionString(std::vector<FunctionSegment>& segments);
    // -1 when segA comes first, 1 when segB does, 0 for equal powers; none counts as empty and
    // goes last.
    static int sortSegmentByPower(const FunctionSegment* segA, const FunctionSegment* segB);

    std::vector<FunctionSegment> _segments;
    std::string _functionDescriptionString;

    // Working values of the last Run.
    float returnValue = 0.0f;
    float tempPow = 0.0f;
    int x = 0;
    int y = 0;
};
