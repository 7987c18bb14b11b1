#pragma once
// Registers the rich-text annotation layer (object type 3) and gives the
// rich-edit controls the log view's built-in fonts and font-change notice;
// installs the annotation font dialog of the split log frame.
void InstallRtfAnnotationLayers();
