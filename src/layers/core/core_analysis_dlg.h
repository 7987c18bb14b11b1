#pragma once
// The Core Graphics tool: the modeless window in which the user keeps the
// cores and sections of one core photo group. While it is open the core
// photo layer's clicks and commands act on its current core and section.
#include "platform/dialog.h"

#include <optional>
#include <vector>

class CCoreAnalysisBuffer;
class CCoreAnalysisData;
class CCoreAnalysisGroupData;
class CCoreAnalysisGroupBuffer;
class CCoreAnalysisView;
class CKelvaneDoc;
struct CoreAnalysisSection;

// A pending move of Edit Core: the edited core first, then the cores it pushes.
struct CCoreMove {
    double m_dTopShift = 0, m_dBaseShift = 0;
    double m_dRecovered = 0; // the edited core's new recovered length
    QString m_strId, m_strGraphicFile;
    int m_nCoreIndex = -1;
    int m_bUpward = 1;
    int m_bLocked = 0;
};

class CCoreAnalysisDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10329,
        IdNewCore = 11206,
        IdDeleteCore = 11207,
        IdCoreList = 10636,
        IdEditCore = 11223,
        IdSummary = 11224,
        IdGraphicFile = 11204,
        IdBrowse = 11190,
        IdSleeve = 11225,
        IdDeleteSection = 11209,
        IdPrevious = 11205,
        IdNext = 5048,
        IdTop = 1136,
        IdBase = 5052,
        IdLocked = 11214,
        IdType = 5059,
        IdRotation = 11213,
        IdUpdate = 10418,
        IdFitSections = 11218,
        IdLostCoreColor = 11299,
        IdRubbleColor = 11296,
        IdPreservedColor = 11297,
        IdCoreColor = 11298,
    };
    explicit CCoreAnalysisDlg(QWidget* parent = nullptr);

    CCoreAnalysisBuffer* m_pCoreBuffer = nullptr;
    CCoreAnalysisGroupBuffer* m_pGroupBuffer = nullptr;
    CKelvaneDoc* m_pDoc = nullptr;
    CCoreAnalysisView* m_pView = nullptr;
    double m_dClickDepth = 0.0;
    QString m_strGroupId, m_strCaption;
    int m_nCoreIndex = -1, m_nSectionIndex = -1;
    bool m_bDirty = false;
    bool m_bLoading = false;

    // Fields of the section controls.
    QString m_strCoreItem, m_strGraphicFile, m_strType, m_strRotation, m_strCoreInfo, m_strSleeve;
    double m_dTop = 0.0, m_dBase = 0.0;
    int m_bSectionLocked = 0;
    int m_picLeft = 0, m_picTop = 0, m_picRight = 0, m_picBottom = 0;
    // The stored values of the section the fields show: a write finds its row
    // by them after a re-read, never by a list index another login may have moved.
    struct ShownSection {
        bool valid = false;
        QString box, top, base;
        int picLeft = 0, picTop = 0, picRight = 0, picBottom = 0;
    } m_shown;
    // The core the tool shows, by its ID and photograph, and the cores of its
    // list in their order: the buffer may read its cores again under the open
    // tool (a colleague's core above moves every index), so what the user
    // chose is found by these, never by a list index alone.
    struct CoreKey {
        QString id, graphic;
        bool operator==(const CoreKey&) const = default;
    };
    std::optional<CoreKey> m_shownCore;
    std::vector<CoreKey> m_listedCores;
    // The buffer's index of a core, -1 when it holds none such.
    int IndexOfCore(const CoreKey& key) const;
    // The list shows the buffer's cores again when the buffer read them anew.
    void SyncCoreList();

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    // Exit, Escape and the close box: the document's tool slot is given back.
    void onDestroy() override;
    bool onHelpInfo() override;

    // Edited section fields: "Do you wish to save changes?", Yes writes them.
    // True when they were written.
    bool AskToSaveEdits();
    // <<< and >>>: the previous or next section of the core, after the question.
    void StepSection(bool forward);

    // The core (buffer order) holding the depth and its first drawn section
    // holding it (-1 none); false when no core holds it.
    bool FindCoreAtDepth(double depth, int* core, int* section) const;
    int SelectCoreAtDepth(double depth);
    CCoreAnalysisData* GetCurrentCore() const;
    CoreAnalysisSection* GetCurrentSection() const;
    // The core and section the fields show, found by their key in the rows
    // the buffer holds now (a re-read moves every index); by the indexes when
    // nothing was shown or the shown section no longer stands as shown.
    const CCoreAnalysisData* CoreShown() const;
    const CoreAnalysisSection* SectionShown() const;
    // The list item of a core: its ID, " - " and the file name after the last backslash.
    static QString CoreItemText(const CCoreAnalysisData& core);
    // "Top: ... (p)"; p empty when the core has no length.
    static QString SummaryText(const CCoreAnalysisData& core, CCoreAnalysisBuffer* cores = nullptr);
    void ShowCore();
    void ShowSection(int core, int section);
    // Writes the section fields; false when refused or failed.
    bool UpdateSection();
    bool ReloadCores();
    // The index in `core` of the section the fields show; -1 when it is gone or changed.
    int FindShownSection(const CCoreAnalysisData& core) const;
    // After a write: the core by its ID and photograph, the section at `depth`, shown afresh.
    void ShowAfterWrite(const QString& id, const QString& graphic, double depth);
    // The shown section's index after a re-read; false (with a message) when it is gone.
    bool FindShownAfterReload(int* index);
    // The indexes (and the list) follow the core and section shown after a re-read.
    void FollowShown();
    void UpdateButtons();
    // Fields to controls without taking the change notifications for edits.
    void LoadControls();
    // Stores one of the group's colours as chosen (a Windows colour value).
    bool ChangeGroupColor(int which);

    // New Core: the New Core ID dialog, then the core cut by its profile.
    bool NewCore();
    // Adds `core` (owned from now on) with one section per profile record,
    // each `sleeve` depth units long; false (nothing written) on failure.
    bool AddCoreFromProfile(CCoreAnalysisData* core, const QString& profilePath, double orient, double sleeve);
    // One more than the highest sleeve number of the cores with this ID; 0 for none.
    int NextBoxId(const QString& id) const;
    bool DeleteCore();
    // Lays the drawn sections of the core end to end from its top, each
    // scaled to share RECOVERED as before; refused for a core with locks.
    bool FitSections(CCoreAnalysisData* core = nullptr);
    bool DeleteSection();
    QString m_strLastProfile;

    // Edit Core: the New Core ID dialog in edit mode; a core reaching into its
    // neighbours pushes them whole after "Core Move", or, when a pushed core
    // is locked, offers to compress the pushed cores ("Core Resize").
    bool EditCore();
    // "resize", an error text, or empty (lengths compared in hundredths).
    static QString CheckCoreEdit(const CCoreAnalysisData& core, double newTop, double newBase, double newRecovered);
    // Appends the moves of the cores pushed by `shift` from the core (upward or downward).
    QString CollectCoreMoves(const CCoreAnalysisData& core, double shift, bool upward);
    // Applies the moves in one group write; the edited core's sections are fitted when asked.
    bool ApplyCoreMoves(double newRecovered, double newScale, const QString& newId, bool refit);
    // Packs the pushed cores up to the first locked one into the room left; false when refused.
    bool ResizeCoresToFit(bool upOnly);
    // Fits the drawn sections to the core's length without writing.
    static void FitSectionsInPlace(CCoreAnalysisData& core);
    std::vector<CCoreMove> m_moves;

    // Writes a copy of the core group in place of current as one undo step
    // ("Update Core and Sections"); takes the copy; a failure shows the
    // driver's text and leaves the group as it was.
    static bool WriteGroupCopy(CCoreAnalysisGroupBuffer* buffer, const CCoreAnalysisGroupData& current,
                               CCoreAnalysisGroupData* copy);

    // Empties the fields and lists the cores afresh; the first becomes current.
    void FillCoreList();

private:
    CCoreAnalysisGroupData* Group() const;
    bool CommitGroupCopy(CCoreAnalysisGroupData* copy);
};
