/*
 * Gives each node kind the name used in error logs; other values give "?".
 */
#include "persistence/AnyValueBase.h"

const char* AnyValueTypeName(EAnyValueType type) {
    switch (type) {
        case EAnyValueType::NULL_: return "NULL";
        case EAnyValueType::SIMPLE: return "SIMPLE";
        case EAnyValueType::ARRAY: return "ARRAY";
        case EAnyValueType::OBJECT: return "OBJECT";
    }
    return "?";
}
