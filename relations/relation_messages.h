#pragma once

// What the relation commands say, and the two small rules they share: an error box, and
// screen updating switched back on however a command ends.

#include <string>
#include <string_view>

namespace tabrix {

class Application;
class Workbook;
class Worksheet;
struct Context;

namespace relation_messages {
inline constexpr std::string_view kGatherQuestion =
    "データ関係作成する対象は現在のブックにあるシートです。\r\n各シートのテーブル定義が既に取得されましたか。";
inline constexpr std::string_view kRelationQuestion =
    "データ関係は線で表示します。同じ列名の項目自動的に繋がります。\r\n手動もデータ関係作成できます。自動生成しますか。";
inline constexpr std::string_view kNoRelationSheet = "データ関係シートを先に作ってください。";
inline constexpr std::string_view kNoTableBlock = "データ関係シートにテーブルは存在しません。";
inline constexpr std::string_view kNoDefinitionSheet =
    "データ関係定義シートを先に作ってください。\r\n"
    "「メニュー→DBツール→データ作成→データ関係自動作成（同名列のみ）」を実行してください。";
inline constexpr std::string_view kDefinitionNotFound =
    "データ関係定義シートにあるテーブルとカラムはデータ関係シートに存在しません。";
inline constexpr std::string_view kDuplicateNote = "重複のため、線が作成できません。";
inline constexpr std::string_view kRelationsMade = "データ関係を作成しました。";
inline constexpr std::string_view kMutualReference =
    "データ関係は正しくありません。\r\nお互いに参照することができません。\r\n自動生成するために、循環参照を削除してください。";
inline constexpr std::string_view kOneRowRule =
    "他のテーブルデータを参照していないテーブルは１件のデータしか入力できません。";
inline constexpr std::string_view kCreated = "データ作成完了しました。";
inline constexpr std::string_view kInitFailed = "初期化失敗";
}  // namespace relation_messages

// An error box titled "Tabrix".
void showRelationError(Context& context, std::string_view text);
// The sheet of that name; null, after the error box with `missing`, when there is none.
Worksheet* sheetOrError(Context& context, Workbook& workbook, const char* name, std::string_view missing);

// Switches screen updating off for its life; on again when restored or destroyed.
class ScreenUpdatingOff {
 public:
  explicit ScreenUpdatingOff(Application& application);
  ~ScreenUpdatingOff();
  ScreenUpdatingOff(const ScreenUpdatingOff&) = delete;
  ScreenUpdatingOff& operator=(const ScreenUpdatingOff&) = delete;
  void restore();

 private:
  Application& application_;
  bool off_ = true;
};

}  // namespace tabrix
