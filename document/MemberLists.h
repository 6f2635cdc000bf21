// The lists of members that closed groups hold, and the group that holds each: an entity among a
// group's members finds the entities it names in the lists around the group too, as it did before it
// was taken into the group.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace sarnova {

class TGeometry;
class TGeometryList;

// Members is the list of Group's members, from the group's making to its end.
void RegisterMemberList(const TGeometryList& Members, TGeometry& Group);
void UnregisterMemberList(const TGeometryList& Members);
// Group, whose members are registered, was placed in Owner (nullptr: taken out of any list).
void MemberListPlaced(const TGeometry& Group, const TGeometryList* Owner);
// The group whose members List holds; nullptr for a document's own list.
TGeometry* GroupOfMemberList(const TGeometryList& List);
// The list around List, through the closed groups that hold it, that no group holds: the document's own
// list, or the member list of a group that stands in no list. List itself when no group holds it.
TGeometryList* OutermostList(TGeometryList* List);
const TGeometryList* OutermostList(const TGeometryList* List);
// Whether List, through the closed groups that hold it, stands in a list that no group holds other than
// the clipboard: a document's, not that of a copy of a group an undo record or the clipboard holds.
bool StandsInADocument(const TGeometryList& List);
// The entities that stand in a closed group and name entities around it without a link (a patch on the
// boundary curves around its group): a change of a named entity reaches them by NamedTargetModified. Kept
// while one stands in a group's member list in a document (StandsInADocument), so that a document without
// any asks nothing. Names are the names Holder's references hold as it starts to hear.
void HearNamesAroundGroup(TGeometry& Holder, bool Hears, const std::vector<std::string>& Names = {});
// A reference of Holder was given Name: Holder, when it hears names around its group, hears that one too.
void NameHeardAroundGroup(TGeometry& Holder, std::string_view Name);
// Each entity that hears names around its group is told that Target, which bears a name, was marked changed.
void TellNamedTargetModified(TGeometry& Target);
// The entities that hear names around their groups, at any depth, whose outermost list is Root.
std::vector<TGeometry*> NameHearersWithin(const TGeometryList& Root);
// While Held, what the members of Members go through records no change of their group: the group is
// being given its members whole by the record of an undo or redo step, which holds the group already.
void HoldGroupRecords(const TGeometryList& Members, bool Held);
bool GroupRecordsHeld(const TGeometryList& Members);
// The first entity named Name in List, else in the list that holds List's group, and so on outward.
TGeometry* FindByNameOutward(const TGeometryList& List, const std::string& Name);
// While a document's file is read: the names given to the entities that bore Name in the file after an
// entity before them had it (each made unique as it was added), in the order of the file. Empty when no
// file is being read or the name is borne once. A reference that holds more than the name (a bead's
// place) can tell from it which bearer it was written for. Exactly: only those whose blocks gave Name as
// it is written, not in another case.
std::vector<std::string> NamesGivenToLaterBearers(const std::string& Name, bool Exactly = false);
// The name an entity bears for a name a list holds: Name itself, or for one the cut reaches, while a
// document's file is read, the name given to the entity whose block gave it exactly so (a longer one kept
// whole while a block further on may still give it); a longer one is else cut as a name is read.
std::string NameAsBound(const std::string& Name);
// Whether a block of the document's file being read gave Name whole: NameAsBound gives the name of that
// block's entity, and no other entity is meant.
bool NameGivenWhole(const std::string& Name);
// Whether no block is being read, or every block of the file being read is (its entities are settled):
// whether every entity a name may mean stands in the document.
bool EveryBlockRead();
// While a file is read, the lists whose blocks are being read: the document's first, the innermost last.
const std::vector<const TGeometryList*>& ListsBeingRead();
// Whether an entity is of the kind a reference can mean (a boundary that must be a B-spline, an end
// that must be a group).
using TEntityKindTest = bool (*)(const TGeometry& Entity);
// While a document's file is read: whether the first block to give Name was kept as it stands after later
// blocks that gave it were renamed, and a reference that takes entities that Fit (any, for nullptr) could
// take it. Such a reference keeps the name: it means that block, not a later bearer.
bool FirstBearerKeptFor(const std::string& Name, TEntityKindTest Fits);
// The entity named Name that a reference meaning only entities of one kind takes: the first bearer of
// the name that Fits, in List (and outward when Outward), bearers of another kind passed over. While a
// file is read, when none fits, the first later bearer of the name in the file that fits (renamed as it
// was added): a twin of another kind before it took the name, but the reference can only mean this one.
// When none fits, the one that bears Name but for blanks at its ends (FindByNameBlanksAside), else nullptr.
TGeometry* FindByNameOfKind(const TGeometryList& List, const std::string& Name, TEntityKindTest Fits, bool Outward);
// The entity a name means that no entity bears exactly, blanks at the ends apart: a list written by a
// program that keeps no blanks at the ends of names, for an entity whose block gave its name with them
// ("Frame2" for "Frame2 "), or the other way. The one entity of List (and outward when Outward) that
// Fits (any, for nullptr) whose name is Name but for blanks at its ends and letter case; nullptr when
// none is, when two are (neither is meant more than the other), or when Name is blanks alone. Never
// while blocks are read (EveryBlockRead) or an undo or redo step is done: the entity named exactly may
// not stand in the list yet, nor when one stands around a closed group.
TGeometry* FindByNameBlanksAside(const TGeometryList& List, const std::string& Name, TEntityKindTest Fits, bool Outward);
// The member lists of the closed groups List holds, and of the groups they hold, at any depth.
std::vector<const TGeometryList*> MemberListsWithin(const TGeometryList& List);

}  // namespace sarnova
