#pragma once
// What the lithology views ask of the open rock accessory builder (the
// document's modeless dialog of kind 4) without knowing its class: place the
// chosen item at the pick, hit-test, delete and move placements, and choose
// an item by favourite or contact name. Points are pane pixels.
#include <QString>

#include <functional>

class CDetAccessoryBuffer;
class CDetLithologyBuffer;

namespace kv {

// What the detailed builders hand each other when one takes the other's
// place (the rock type builder and the rock accessory builder in mode 2).
struct DetailedAccessoryArgs {
    QString uwi, groupId;
    CDetLithologyBuffer* lithology = nullptr;
    CDetAccessoryBuffer* accessories = nullptr;
    int state = 0;
    double value1 = 0.0, value2 = 0.0;
    // The detailed view's conversions: MD to a pixel along the depth axis, TVD
    // (at an MD) to a pixel across the layer.
    std::function<int(double md)> mdToPixel;
    std::function<int(double md, double tvd)> tvdToPixel;
};

class IAccessoryTool {
public:
    virtual ~IAccessoryTool() = default;
    virtual bool PlaceAccessory() = 0;
    // 0 when a placement of the bed at the cursor was hit, -1 otherwise.
    virtual int SelectIntervalAt(int x, int y) = 0;
    // The detailed accessory row hit, -1 when none.
    virtual int SelectDetailedAccessoryAt(int x, int y) = 0;
    virtual bool DeleteAccessoryAt(int x, int y, bool towardsLarger) = 0;
    virtual bool MoveAccessory(int x, int y) = 0;
    // "category:short form", as the favourites hold it.
    virtual void SelectAccessory(const QString& entry) = 0;
    virtual void SelectListEntry(const QString& contact) = 0;
    // A hit placement is held: the next release moves it instead of placing the chosen item.
    virtual bool IsPlacing() const = 0;
    // 1 in lithology beds, 2 on the detailed lithology.
    virtual int AccessoryMode() const = 0;
    // Replaces the builder by the rock type builder of its mode.
    virtual void OpenRockTypeBuilder() = 0;
    // While set, every deletion joins one undo step (a rubber-band delete).
    virtual void SetJoinedUndo(bool joined) = 0;
};

} // namespace kv
