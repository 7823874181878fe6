#pragma once
// Who wrote something is a member, never a name. What an answer shows of a
// thread's starter or a floor's writer is a placeholder of their uid
// ("{{member:<uid>}}"), which the portal fills in with the name they go by at
// the moment the answer goes out, in the one place every answer passes
// (DemoPortal), so that no list or page can show a name a member left.
//
// The hand-written answers name their writers as they went by when they were
// written. The catalogue made each of those names a member, once and for
// good: a written name is read as that member, so a rename since, or a
// newcomer who took the name, moves nothing the member wrote.
#include <functional>
#include <string>

namespace vorn::portal {

inline constexpr char kMemberPlaceholderOpening[] = "{{member:";
inline constexpr char kMemberPlaceholderClosing[] = "}}";
// A member's head picture is a placeholder of their uid too ("{{face:<uid>}}"),
// filled in the same place with the one picture the member has then (the one
// they uploaded, else the face the portal draws of them), so that no answer
// can show a face the member replaced.
inline constexpr char kFacePlaceholderOpening[] = "{{face:";

// The name member `uid` goes by now ("" for a uid nobody has).
using CurrentMemberName = std::function<std::string(const std::string& uid)>;
// The uid of the member a hand-written answer means by `writtenName` ("" for nobody).
using WrittenMemberUid = std::function<std::string(const std::string& writtenName)>;

// How an answer names the member `uid`: their placeholder; without a uid,
// `writtenName` as it is. A thread as the forum reads it (ForumAnswers'
// liveThread) names its starter and writers so already.
std::string shownMember(const std::string& uid, const std::string& writtenName);

// An answer of `contentType` with every member placeholder filled in with
// the name `nameOf` gives, written as its spot takes it: percent-encoded as a
// value of a query ("...=" before it), else as the text of a JSON string in
// JSON and as HTML text in a page.
std::string withMembersNamed(std::string body, const std::string& contentType, const CurrentMemberName& nameOf);

// The whole address of member `uid`'s head picture now ("" for a uid nobody has).
using CurrentMemberFace = std::function<std::string(const std::string& uid)>;

// How an answer gives member `uid`'s head picture: their face placeholder.
std::string shownFace(const std::string& uid);
// An answer with every face placeholder filled in with the address `faceOf`
// gives (a whole address), written as its spot takes it, as above.
std::string withMemberFaces(std::string body, const std::string& contentType, const CurrentMemberFace& faceOf);

// A hand-written answer with its writers as members: every JSON record's
// "author", and on a page each floor's author (in bold before its floor
// label, or as its name) and the "uname" of its links, each a placeholder of
// the member `uidOf` gives for the name written there, and the head picture
// beside a floor's name, their face placeholder. A name that is nobody stays
// as written. Only what the route table wrote is read so: what members sent
// is put in after, and shown as written.
std::string withWritersAsMembers(std::string body, const std::string& contentType, const WrittenMemberUid& uidOf);

}  // namespace vorn::portal
