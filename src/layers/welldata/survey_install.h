#pragma once
// Registers the directional survey layer (type 24) and the survey dialogs.
void InstallSurveyLayers();
