/*
 * Calls the installers of the program's subsystems one after another: dialogs, log view panes,
 * layer families, imports, exports and printing. It keeps no state and reads no result, so an
 * installer that runs into trouble has to report it by its own means.
 */
#include "program/program_parts.h"

#include "app/app_dialogs.h"
#include "descriptions/install.h"
#include "export/export_dialogs.h"
#include "import/install.h"
#include "layers/core/install.h"
#include "layers/core_records/install.h"
#include "layers/curve_derived/install.h"
#include "layers/curves/install.h"
#include "layers/drilling/drilling_layers.h"
#include "layers/fills/install.h"
#include "layers/graphics/install.h"
#include "layers/legend/metafile_dlg.h"
#include "layers/lithology/install.h"
#include "layers/log_annotations/annotation_drawer.h"
#include "layers/oilshow/install.h"
#include "layers/rtf_annotation/install.h"
#include "layers/symbol_layers/install.h"
#include "layers/texture/install.h"
#include "layers/welldata/survey_install.h"
#include "layers/welldata/welldata_layers.h"
#include "logconfig/install.h"
#include "logview/install.h"
#include "print/pane_print.h"
#include "print/print_sections_dlg.h"
#include "sidetrack/install.h"

// There is no handler here, so an exception from one installer leaves those after it uncalled and
// passes to the caller. A new family of layers needs both its header above and a call in this
// list.
void InstallProgramParts() {
    InstallWellDialogServices();
    kv::logview::InstallLogViewPanes();
    kv::logconfig::InstallLogConfigDialogs();
    InstallCurveLayers();
    kv::lithology::InstallLithologyLayers();
    InstallSurveyLayers();
    InstallWellDataLayers();
    InstallSymbolLayers();
    kv::texture::InstallTextureLayers();
    InstallExportDialogs();
    InstallFillLayers();
    InstallCoreRecordLayers();
    InstallImportDialogs();
    InstallCurveDerivedLayers();
    InstallDrillingLayers();
    InstallCoreLayers();
    InstallRtfAnnotationLayers();
    InstallLegend();
    InstallLogAnnotations();
    InstallSidetrackDialogs();
    InstallDescriptionDialogs();
    InstallGraphicsLayers();
    InstallOilShowLayers();
    InstallPrintDialogs();
    InstallPrintCommands();
}
