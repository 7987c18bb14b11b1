#pragma once
// What the interbedding dialog edits of an interbedded interval: the main and
// secondary lithology with their grain-size and carbonate-texture ranges, the
// secondary's share at top and base, the bedding class, sequences and the
// inclined flag; read from an interval and saved through the interval buffer.
#include <QString>

class CLithIntervalBuffer;
class CLithIntervalData;
class CLithInterbedBuffer;

namespace kv::lithology {

struct InterbedForm {
    QString mainLithology, secLithology;
    QString mainGrainFrom, mainGrainTo, mainTextureFrom, mainTextureTo;
    bool grainCoarsening = false, grainFining = false;
    bool textureCoarsening = false, textureFining = false;
    QString secGrainFrom, secGrainTo, secTextureFrom, secTextureTo;
    double topPercent = 0.0, basePercent = 0.0;
    QString bedding;
    bool inclined = false;
    QString grainScale;
};

// An entry of a choice list cut before " [" (its code and the blank before it).
QString EntryCode(const QString& entry);

// Reads the form of interval `index`; false when the buffer has no such row.
bool LoadInterbedForm(CLithIntervalBuffer& buffer, int index, CLithInterbedBuffer* interbeds,
                      InterbedForm* form);

enum class InterbedSave { Saved, MissingMain, MissingSecondary, MissingBedding, BadPercent, NoWholeComponent, Refused };
// The texts shown for the refusals ("Main Lithology Required" ...), empty for the others.
QString InterbedSaveMessage(InterbedSave result);
// Saves the form onto interval `index` ("IB", the interbed row, the main rows)
// with undo label "INTERBED"; `message` receives the summary or the refusal.
// `asRead`: the bed as the form was read from it, which a colleague may have
// changed since (the save then asks before writing over it).
InterbedSave SaveInterbedForm(CLithIntervalBuffer& buffer, int index, const QString& uwi,
                              const InterbedForm& form, QString* message,
                              const CLithIntervalData* asRead = nullptr);

} // namespace kv::lithology
