#!/usr/bin/env python3
"""Writes resources/英日対照サンプル.xlsx, the sample mapping workbook of `tabrix get-logical-names`.

One row per table column: A the table name, B the table's logical name, C the column name, D the
column's logical name (the command's default columns 1, 2, 3, 4). The tables are the ones most
business databases have, with the column names developers use for them, and the tables of
`tabrix demo` (DEPT, EMP, ITEM), so the sample fills the demo workbook.

Run again after changing the lists:  python3 scripts/make-mapping-sample.py
"""
import os
import sys

import openpyxl
from openpyxl.styles import Font, PatternFill

# Columns most tables carry: who and when a row was made and changed, and its state.
AUDIT = [
    ("CREATED_AT", "作成日時"), ("CREATED_BY", "作成者"), ("UPDATED_AT", "更新日時"),
    ("UPDATED_BY", "更新者"), ("DELETE_FLG", "削除フラグ"), ("VERSION", "バージョン"),
]

TABLES = [
    ("DEPT", "部署", [("DEPT_ID", "部署ID"), ("DEPT_NAME", "部署名"), ("LOCATION", "所在地")]),
    ("EMP", "社員", [("EMP_ID", "社員ID"), ("EMP_NAME", "社員名"), ("KANA", "氏名カナ"), ("DEPT_ID", "部署ID"),
                     ("HIRE_DATE", "入社日"), ("SALARY", "給与"), ("NOTE", "備考")]),
    ("ITEM", "商品", [("ITEM_CODE", "商品コード"), ("ITEM_NAME", "商品名"), ("PRICE", "価格"), ("STOCK", "在庫数")]),
    ("USERS", "ユーザー", [("ID", "ID"), ("USER_ID", "ユーザーID"), ("LOGIN_ID", "ログインID"), ("NAME", "氏名"),
                          ("NAME_KANA", "氏名カナ"), ("EMAIL", "メールアドレス"), ("PASSWORD_HASH", "パスワードハッシュ"),
                          ("PHONE_NUMBER", "電話番号"), ("BIRTH_DATE", "生年月日"), ("GENDER", "性別"),
                          ("STATUS", "状態"), ("LAST_LOGIN_AT", "最終ログイン日時")] + AUDIT),
    ("ROLES", "ロール", [("ROLE_ID", "ロールID"), ("ROLE_NAME", "ロール名"), ("DESCRIPTION", "説明")] + AUDIT[:4]),
    ("USER_ROLES", "ユーザーロール", [("USER_ID", "ユーザーID"), ("ROLE_ID", "ロールID"), ("GRANTED_AT", "付与日時")]),
    ("CUSTOMER", "顧客", [("CUSTOMER_ID", "顧客ID"), ("CUSTOMER_CODE", "顧客コード"), ("CUSTOMER_NAME", "顧客名"),
                          ("CUSTOMER_KANA", "顧客名カナ"), ("POSTAL_CODE", "郵便番号"), ("PREFECTURE", "都道府県"),
                          ("CITY", "市区町村"), ("ADDRESS1", "住所1"), ("ADDRESS2", "住所2"), ("TEL", "電話番号"),
                          ("FAX", "FAX番号"), ("EMAIL", "メールアドレス"), ("CREDIT_LIMIT", "与信限度額"),
                          ("CLOSING_DAY", "締日"), ("PAYMENT_TERMS", "支払条件")] + AUDIT),
    ("SUPPLIER", "仕入先", [("SUPPLIER_ID", "仕入先ID"), ("SUPPLIER_CODE", "仕入先コード"),
                            ("SUPPLIER_NAME", "仕入先名"), ("CONTACT_NAME", "担当者名"), ("TEL", "電話番号"),
                            ("EMAIL", "メールアドレス"), ("BANK_CODE", "銀行コード"), ("BRANCH_CODE", "支店コード"),
                            ("ACCOUNT_TYPE", "口座種別"), ("ACCOUNT_NUMBER", "口座番号")] + AUDIT),
    ("PRODUCT", "製品", [("PRODUCT_ID", "製品ID"), ("PRODUCT_CODE", "製品コード"), ("PRODUCT_NAME", "製品名"),
                         ("CATEGORY_ID", "カテゴリID"), ("UNIT_PRICE", "単価"), ("COST_PRICE", "原価"),
                         ("TAX_RATE", "税率"), ("JAN_CODE", "JANコード"), ("UNIT", "単位"), ("WEIGHT", "重量"),
                         ("SALES_START_DATE", "販売開始日"), ("SALES_END_DATE", "販売終了日")] + AUDIT),
    ("CATEGORY", "カテゴリ", [("CATEGORY_ID", "カテゴリID"), ("PARENT_ID", "親カテゴリID"),
                              ("CATEGORY_NAME", "カテゴリ名"), ("SORT_ORDER", "表示順")] + AUDIT[:4]),
    ("ORDERS", "受注", [("ORDER_ID", "受注ID"), ("ORDER_NO", "受注番号"), ("CUSTOMER_ID", "顧客ID"),
                        ("ORDER_DATE", "受注日"), ("DELIVERY_DATE", "納品日"), ("SUBTOTAL", "小計"),
                        ("TAX_AMOUNT", "消費税額"), ("TOTAL_AMOUNT", "合計金額"), ("ORDER_STATUS", "受注状態"),
                        ("SHIPPING_ADDRESS", "配送先住所"), ("REMARKS", "備考")] + AUDIT),
    ("ORDER_DETAIL", "受注明細", [("ORDER_ID", "受注ID"), ("LINE_NO", "明細番号"), ("PRODUCT_ID", "製品ID"),
                                  ("QUANTITY", "数量"), ("UNIT_PRICE", "単価"), ("DISCOUNT_RATE", "値引率"),
                                  ("AMOUNT", "金額")] + AUDIT[:4]),
    ("PURCHASE", "発注", [("PURCHASE_ID", "発注ID"), ("PURCHASE_NO", "発注番号"), ("SUPPLIER_ID", "仕入先ID"),
                          ("PURCHASE_DATE", "発注日"), ("DUE_DATE", "納期"), ("TOTAL_AMOUNT", "合計金額"),
                          ("STATUS", "状態")] + AUDIT),
    ("INVOICE", "請求", [("INVOICE_ID", "請求ID"), ("INVOICE_NO", "請求番号"), ("CUSTOMER_ID", "顧客ID"),
                         ("BILLING_DATE", "請求日"), ("PAYMENT_DUE_DATE", "支払期日"),
                         ("BILLED_AMOUNT", "請求金額"), ("PAID_AMOUNT", "入金額"), ("PAID_DATE", "入金日")] + AUDIT),
    ("PAYMENT", "入金", [("PAYMENT_ID", "入金ID"), ("INVOICE_ID", "請求ID"), ("PAYMENT_DATE", "入金日"),
                         ("PAYMENT_METHOD", "支払方法"), ("AMOUNT", "金額"), ("FEE", "手数料")] + AUDIT[:4]),
    ("STOCK", "在庫", [("WAREHOUSE_ID", "倉庫ID"), ("PRODUCT_ID", "製品ID"), ("QUANTITY", "在庫数"),
                       ("RESERVED_QUANTITY", "引当数"), ("REORDER_POINT", "発注点"),
                       ("LAST_STOCKTAKE_DATE", "最終棚卸日")] + AUDIT[:4]),
    ("WAREHOUSE", "倉庫", [("WAREHOUSE_ID", "倉庫ID"), ("WAREHOUSE_NAME", "倉庫名"), ("POSTAL_CODE", "郵便番号"),
                           ("ADDRESS", "住所"), ("TEL", "電話番号")] + AUDIT[:4]),
    ("SHIPMENT", "出荷", [("SHIPMENT_ID", "出荷ID"), ("ORDER_ID", "受注ID"), ("SHIPPED_DATE", "出荷日"),
                          ("CARRIER", "運送会社"), ("TRACKING_NO", "追跡番号"), ("STATUS", "状態")] + AUDIT[:4]),
    ("EMPLOYEE", "従業員", [("EMPLOYEE_ID", "従業員ID"), ("EMPLOYEE_NO", "社員番号"), ("LAST_NAME", "姓"),
                            ("FIRST_NAME", "名"), ("LAST_NAME_KANA", "姓カナ"), ("FIRST_NAME_KANA", "名カナ"),
                            ("DEPARTMENT_ID", "部署ID"), ("POSITION_ID", "役職ID"), ("MANAGER_ID", "上長ID"),
                            ("JOINED_DATE", "入社日"), ("RETIRED_DATE", "退職日"), ("EMPLOYMENT_TYPE", "雇用形態"),
                            ("BASE_SALARY", "基本給"), ("MAIL_ADDRESS", "メールアドレス")] + AUDIT),
    ("DEPARTMENT", "部門", [("DEPARTMENT_ID", "部門ID"), ("DEPARTMENT_CODE", "部門コード"),
                            ("DEPARTMENT_NAME", "部門名"), ("PARENT_DEPARTMENT_ID", "親部門ID"),
                            ("START_DATE", "開始日"), ("END_DATE", "終了日")] + AUDIT[:4]),
    ("POSITION", "役職", [("POSITION_ID", "役職ID"), ("POSITION_NAME", "役職名"), ("RANK", "職位")]),
    ("ATTENDANCE", "勤怠", [("EMPLOYEE_ID", "従業員ID"), ("WORK_DATE", "勤務日"), ("CLOCK_IN", "出勤時刻"),
                            ("CLOCK_OUT", "退勤時刻"), ("BREAK_MINUTES", "休憩時間（分）"),
                            ("OVERTIME_MINUTES", "残業時間（分）"), ("LEAVE_TYPE", "休暇区分")] + AUDIT[:4]),
    ("PAYROLL", "給与明細", [("EMPLOYEE_ID", "従業員ID"), ("PAY_MONTH", "支給年月"), ("PAY_DATE", "支給日"),
                             ("BASE_PAY", "基本給"), ("ALLOWANCE", "手当"), ("DEDUCTION", "控除額"),
                             ("NET_PAY", "差引支給額")] + AUDIT[:4]),
    ("PROJECT", "プロジェクト", [("PROJECT_ID", "プロジェクトID"), ("PROJECT_CODE", "プロジェクトコード"),
                                ("PROJECT_NAME", "プロジェクト名"), ("CUSTOMER_ID", "顧客ID"), ("START_DATE", "開始日"),
                                ("END_DATE", "終了日"), ("BUDGET", "予算"), ("MANAGER_ID", "責任者ID")] + AUDIT),
    ("TASK", "タスク", [("TASK_ID", "タスクID"), ("PROJECT_ID", "プロジェクトID"), ("TITLE", "件名"),
                        ("DESCRIPTION", "内容"), ("ASSIGNEE_ID", "担当者ID"), ("PRIORITY", "優先度"),
                        ("DUE_DATE", "期限"), ("PROGRESS", "進捗率"), ("STATUS", "状態")] + AUDIT),
    ("CODE_MASTER", "コードマスタ", [("CODE_TYPE", "コード種別"), ("CODE", "コード"), ("CODE_NAME", "コード名称"),
                                    ("SHORT_NAME", "略称"), ("SORT_ORDER", "表示順"), ("VALID_FLG", "有効フラグ")]),
    ("CALENDAR", "カレンダー", [("CALENDAR_DATE", "日付"), ("DAY_OF_WEEK", "曜日"), ("HOLIDAY_FLG", "休日フラグ"),
                               ("HOLIDAY_NAME", "祝日名"), ("FISCAL_YEAR", "年度")]),
    ("POSTAL_ADDRESS", "郵便番号", [("POSTAL_CODE", "郵便番号"), ("PREFECTURE_NAME", "都道府県名"),
                                    ("CITY_NAME", "市区町村名"), ("TOWN_NAME", "町域名"),
                                    ("PREFECTURE_KANA", "都道府県名カナ"), ("CITY_KANA", "市区町村名カナ"),
                                    ("TOWN_KANA", "町域名カナ")]),
    ("MEMBER", "会員", [("MEMBER_ID", "会員ID"), ("MEMBER_NO", "会員番号"), ("NICKNAME", "ニックネーム"),
                        ("EMAIL", "メールアドレス"), ("MOBILE_NUMBER", "携帯電話番号"), ("POINT", "ポイント"),
                        ("RANK_CODE", "ランクコード"), ("JOINED_AT", "入会日時"), ("WITHDRAWN_AT", "退会日時"),
                        ("MAIL_MAGAZINE_FLG", "メルマガ配信フラグ")] + AUDIT),
    ("CART", "カート", [("CART_ID", "カートID"), ("MEMBER_ID", "会員ID"), ("PRODUCT_ID", "製品ID"),
                        ("QUANTITY", "数量"), ("ADDED_AT", "追加日時")]),
    ("REVIEW", "レビュー", [("REVIEW_ID", "レビューID"), ("PRODUCT_ID", "製品ID"), ("MEMBER_ID", "会員ID"),
                            ("RATING", "評価"), ("COMMENT", "コメント"), ("POSTED_AT", "投稿日時"),
                            ("PUBLISHED_FLG", "公開フラグ")]),
    ("COUPON", "クーポン", [("COUPON_ID", "クーポンID"), ("COUPON_CODE", "クーポンコード"), ("DISCOUNT_AMOUNT", "割引額"),
                            ("VALID_FROM", "有効開始日"), ("VALID_TO", "有効終了日"), ("USAGE_LIMIT", "利用上限回数")]),
    ("NOTIFICATION", "お知らせ", [("NOTIFICATION_ID", "お知らせID"), ("TITLE", "件名"), ("BODY", "本文"),
                                  ("PUBLISH_START_AT", "掲載開始日時"), ("PUBLISH_END_AT", "掲載終了日時")] + AUDIT[:4]),
    ("ACCESS_LOG", "アクセスログ", [("LOG_ID", "ログID"), ("USER_ID", "ユーザーID"), ("ACCESSED_AT", "アクセス日時"),
                                   ("IP_ADDRESS", "IPアドレス"), ("USER_AGENT", "ユーザーエージェント"), ("URL", "URL"),
                                   ("HTTP_METHOD", "HTTPメソッド"), ("STATUS_CODE", "ステータスコード"),
                                   ("RESPONSE_TIME_MS", "応答時間（ミリ秒）")]),
    ("OPERATION_LOG", "操作ログ", [("LOG_ID", "ログID"), ("USER_ID", "ユーザーID"), ("OPERATED_AT", "操作日時"),
                                   ("OPERATION", "操作内容"), ("TARGET_TABLE", "対象テーブル"),
                                   ("TARGET_KEY", "対象キー"), ("BEFORE_VALUE", "変更前値"), ("AFTER_VALUE", "変更後値")]),
    ("FILE_ATTACHMENT", "添付ファイル", [("FILE_ID", "ファイルID"), ("FILE_NAME", "ファイル名"), ("FILE_PATH", "ファイルパス"),
                                        ("MIME_TYPE", "MIMEタイプ"), ("FILE_SIZE", "ファイルサイズ"),
                                        ("UPLOADED_AT", "アップロード日時"), ("UPLOADED_BY", "アップロード者")]),
    ("SYSTEM_SETTING", "システム設定", [("SETTING_KEY", "設定キー"), ("SETTING_VALUE", "設定値"),
                                       ("DESCRIPTION", "説明")] + AUDIT[2:4]),
]

HEADER = ("テーブル名", "テーブル論理名", "カラム名", "カラム論理名")


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    target = os.path.join(root, "resources", "英日対照サンプル.xlsx")
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "テーブル定義"
    sheet.append(HEADER)
    for cell in sheet[1]:
        cell.font = Font(bold=True)
        cell.fill = PatternFill("solid", fgColor="D9D9D9")
    rows = 0
    for table, table_name, columns in TABLES:
        for column, column_name in columns:
            sheet.append((table, table_name, column, column_name))
            rows += 1
    for letter, width in zip("ABCD", (22, 18, 24, 22)):
        sheet.column_dimensions[letter].width = width
    sheet.freeze_panes = "A2"
    book.save(target)
    print(f"{target}: {len(TABLES)} tables, {rows} columns", file=sys.stderr)


if __name__ == "__main__":
    main()
