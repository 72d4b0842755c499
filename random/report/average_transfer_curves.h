#pragma once
// The two derived curves of the report page: the mean response of the channels checked under
// "Average Response", and the transfer function between the spectra chosen under "Transfer
// Function" ("Output" `Params`(56), "Input" `Params`(57)).

#include "random/report/print_pass.h"

namespace qor8 {

void PrintAverageResponseCurve(PrintPass& pass);
void PrintTransferCurve(PrintPass& pass);

// The mean of the printed response values at line i of the checked channels 1 to 8; 0 when
// none is checked.
float AverageResponseValue(PrintPass& pass, int i);
// The ratio output / input at line i times `SpectrumScale`, 1 where the input is not above 0.
// Leaves the line's smoothed drive, output and input in the shared curve work values.
float TransferValue(PrintPass& pass, int i);

}  // namespace qor8
