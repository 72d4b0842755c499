#pragma once
// The Inputs menu: channel sensitivities, current sources, accelerometer texts and the two
// remote-control switches.

#include "random/engine/random_context.h"

namespace qor8 {

void InputsSensClick(RandomContext& ctx, int index);     // mnuInputsSens(index)
void InputsCurrentClick(RandomContext& ctx, int index);  // mnuInputsCurrent(index)
void InputsAccelModelClick(RandomContext& ctx);
void InputsAccelSerialClick(RandomContext& ctx);
void InputsRemoteClick(RandomContext& ctx);
void InputsDllControlClick(RandomContext& ctx);

}  // namespace qor8
