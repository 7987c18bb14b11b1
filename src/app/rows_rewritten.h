#pragma once
// Rows the program's own tools wrote without an undo step of their own (a
// deletion from a maintenance dialog, say): the undo steps that wrote those
// rows before learn that what is stored there now is this user's, so that
// Undo does not take it for another user's change.
#include <functional>

class CBuffer;
class CBufferDataObject;
class CKelvaneDoc;

// Every undo step of every open log (and of `also`) whose buffer `which`
// accepts takes what is stored now where `row` is found as left by this user.
void NoteRowsRewritten(const std::function<bool(const CBuffer&)>& which, const CBufferDataObject& row,
                       CKelvaneDoc* also = nullptr);

// What follows this program's own statements (the beds they change counted
// as read as stored, the undo steps of rows a shift moved taken out) is done
// now rather than once the event loop turns: before an Undo, say.
void FollowOwnWritesOfProgram();
