#pragma once
// What layers ask of the open "Bedding Contact Angles" tool (the document's
// modeless dialog of kind 44) without knowing its class: select the contact
// of a bed by its top depth, and move the selected bed's contacts to two
// depths (its extents are then stored).
namespace kv {

inline constexpr int kBeddingContactToolKind = 44;

class IBeddingContactTool {
public:
    virtual ~IBeddingContactTool() = default;
    virtual void SelectContactAt(double depth) = 0;
    virtual void UpdateContact(double encounter, double departure) = 0;
};

} // namespace kv
