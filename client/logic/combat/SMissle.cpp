#include "client/logic/combat/SMissle.h"

// The effect units are made with the record.
SMissle::SMissle() = default;
