#pragma once
// Registers the geological description forms: the description texts, the
// description transfers, the geology dictionary, the lithology summaries and
// the file links.
void InstallDescriptionDialogs();
