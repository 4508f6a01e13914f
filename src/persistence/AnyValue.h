/*
 * Closes the recursive template, so AnyValue containers hold AnyValue nodes.
 */
#pragma once
#include "persistence/AnyValueBase.h"

class AnyValue : public AnyValueBase<AnyValue> {};
