#include "pictake/startup/usage.h"

#include "pictake/console_text.h"

namespace {

// A refusal's message and these lines fill the 24 text rows above the
// function keys, no more: a longer text would scroll the message away.
// -png's line took the place of the original's empty line before the
// defaults.
const char* const usage_lines[] = {
    "usage: Pictake [-Option] [BaseName]\n",
    "PC-98xxの画面イメージをWindows BMP 形式のファイルに保存するツール Ver.1.3\n",
    "Option:\n",
    "  now     :     即座に現在の画面イメージをファイルに保存します。\n",
    "                このオプションを指定しない場合、command.comを起動して、\n",
    "                ホットキーが押された時の画面を保存します。\n",
    "  key{aabb..} : ホットキーを変更します。ホットキーとして使用したいキー\n",
    "                のスキャンコードを -key74730b の様に指定してください。\n",
    "  int{nn} :     フックする割り込み番号を変更します。03,05からFFまでの任意\n",
    "                の値が指定できますが結果は保証しません(^_^;)。\n",
    "                なおint 5を指定した場合のホットキーは COPYキー単独 です。\n",
    "  notext  :     テキスト画面を保存の対象としません。\n",
    "  nograph :     グラフィック画面を保存の対象としません。\n",
    "                (両方指定すると間抜けでしょう)\n",
    "  norpal  :     常駐パレットが存在しても、その値をファイルに反映しません。\n",
    "  rle     :     ランレングス圧縮(RLE8)したBMPファイルに保存します。\n",
    "  png     :     PNG形式(拡張子.PNG)のファイルに保存します(rleと同時不可)。\n",
    "  game    :     ゲーム用の常駐モードです(intの指定は無効)。\n",
    "BaseName:\n",
    "            保存ァイル名の元になる名前を指定します。ディレクトリを除いて6文字\n",
    "            まで有効で、保存時には二桁の連番と拡張子.BMPが付加されます。\n",
    "デフォルトの設定 :  -key730a (Ctrl-0) / -int28 / BaseName=\"image_\"\n",
};

}

void print_usage()
{
    // The count comes from the table's size, so an added line prints without a change here.
    for (uint16_t i = 0; i < sizeof(usage_lines) / sizeof(usage_lines[0]); ++i) {
        put_console_text(usage_lines[i]);
    }
}
