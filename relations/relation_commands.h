#pragma once

// The commands of the relation sheet: gathering the table sheets' blocks onto "データ関係",
// relations drawn automatically between key columns of equal names, and lines drawn from the
// relation definition sheet "データ関係定義".

#include <string>

namespace tabrix {

class Connect;
class Workbook;
class Worksheet;
struct Context;

class RelationCommands {
 public:
  explicit RelationCommands(Context& context) : context_(context) {}

  void btnGetMakeDataSheet_Click();
  void btnGenerateDataRalation_Click();
  void btnDrawLinesByRelationDefination_Click();
  // Prints the relations of the relation sheet, one a line, changing nothing.
  void listRelations();

  // Lines the relation commands draw carry this prefix; every other line was drawn by hand.
  static constexpr const char* kLinePrefix = "Relation ";

 private:
  // Asks, then gathers; false when the user declined.
  bool gatherAfterQuestion(Workbook& workbook);
  void gatherBlocks(Workbook& workbook);
  Worksheet& definitionSheet(Workbook& workbook);

  Context& context_;
};

void registerRelationCommands(Connect& connect);

}  // namespace tabrix
