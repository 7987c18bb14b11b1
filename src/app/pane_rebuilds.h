#pragma once
// Every command that builds a log's panes again is one PaneRebuild, made once
// beside the command. Its step is what the command does once its own dialog
// has said yes: the rebuild through CSplitFrame::RebuildPanes (the one door,
// which deals with the windows bound to the panes) and the reads around it.
// The command runs that step; so does whatever must meet every rebuild (a
// check of the windows left open across each).
#include <QString>

#include <functional>
#include <vector>

class CKelvaneDoc;

namespace kv {

class PaneRebuild {
public:
    // `userCommand`: the user asked for it and may stop it (Cancel) while a
    // window holds typing; a rebuild the program starts asks Yes or No.
    PaneRebuild(const char* name, bool userCommand, std::function<void(CKelvaneDoc&)> step);
    ~PaneRebuild();
    PaneRebuild(const PaneRebuild&) = delete;
    PaneRebuild& operator=(const PaneRebuild&) = delete;

    const QString& Name() const { return m_name; }
    bool UserCommand() const { return m_userCommand; }
    // The command's rebuild on `doc`, as the command runs it.
    void Run(CKelvaneDoc& doc) const;

    // Every rebuild command of the program, in the order they were made.
    static std::vector<const PaneRebuild*> All();
    // The one of that name, or null.
    static const PaneRebuild* Find(const QString& name);

private:
    QString m_name;
    bool m_userCommand;
    std::function<void(CKelvaneDoc&)> m_step;
};

} // namespace kv
