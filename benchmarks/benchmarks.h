#pragma once

// Each prints its figures, one line each.
void measureTrafficMonitor();
void measureLayoutEncoding();
void measureEditor();
void measureLayoutTransfer();
