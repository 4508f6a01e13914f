/*
 * Plain predicates on an EAnyValueType, each true for exactly one kind of value: simple, array or
 * object.
 */
#pragma once
#include "persistence/AnyValueBase.h"

class AnyValueExtensions {
public:
    static bool IsSimple(EAnyValueType type) { return type == EAnyValueType::SIMPLE; }
    static bool IsArray(EAnyValueType type) { return type == EAnyValueType::ARRAY; }
    static bool IsObject(EAnyValueType type) { return type == EAnyValueType::OBJECT; }
};
