<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>DeveloperSettingWidget</name>
    <message>
        <source>Drop</source>
        <translation>下降</translation>
    </message>
    <message>
        <source>Lift</source>
        <translation>上昇</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>その他</translation>
    </message>
    <message>
        <source>V1</source>
        <translation>V1</translation>
    </message>
    <message>
        <source>X1</source>
        <translation>X1</translation>
    </message>
    <message>
        <source>V2</source>
        <translation>V2</translation>
    </message>
    <message>
        <source>X2</source>
        <translation>X2</translation>
    </message>
    <message>
        <source>BV</source>
        <translation>BV</translation>
    </message>
    <message>
        <source>ReleaseTime</source>
        <translation>ReleaseTime</translation>
    </message>
    <message>
        <source>SettleTime</source>
        <translation>SettleTime</translation>
    </message>
    <message>
        <source>BreatheTime</source>
        <translation>BreatheTime</translation>
    </message>
    <message>
        <source>FinishOverLift</source>
        <translation>FinishOverLift</translation>
    </message>
    <message>
        <source>PauseOverLift</source>
        <translation>PauseOverLift</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>テスト</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>書き出し</translation>
    </message>
    <message>
        <source>lifting</source>
        <translation>上昇中</translation>
    </message>
    <message>
        <source>dropping</source>
        <translation>下降中</translation>
    </message>
    <message>
        <source>done</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>stopped: the move did not end</source>
        <translation>停止: 移動が終わりませんでした</translation>
    </message>
    <message>
        <source>%1 mm</source>
        <translation>%1 mm</translation>
    </message>
    <message>
        <source>Z status:</source>
        <translation>Z 状態:</translation>
    </message>
    <message>
        <source>Z pos:</source>
        <translation>Z 位置:</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>書き出しに失敗しました</translation>
    </message>
    <message>
        <source>Not saved: %1 must lie within %2 and %3</source>
        <translation>保存されていません: %1 は %2 から %3 の範囲にしてください</translation>
    </message>
</context>
<context>
    <name>DiskWidget</name>
    <message>
        <source>Print List</source>
        <translation>印刷リスト</translation>
    </message>
    <message>
        <source>Print History</source>
        <translation>印刷履歴</translation>
    </message>
    <message>
        <source>USB Memory</source>
        <translation>USBメモリ</translation>
    </message>
    <message>
        <source>Do you want to clear all files in the Print Queue?</source>
        <translation>印刷キューのファイルをすべて削除しますか？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Please wait a moment</source>
        <translation>しばらくお待ちください</translation>
    </message>
</context>
<context>
    <name>ExposureTestWidget</name>
    <message>
        <source>Please set the time for exposure image, then click &apos;-&gt;&apos;</source>
        <translation>露光画像の時間を設定し、&apos;-&gt;&apos; を押してください</translation>
    </message>
    <message>
        <source>Please set the exposure time, then click &apos;-&gt;&apos;</source>
        <translation>露光時間を設定し、&apos;-&gt;&apos; を押してください</translation>
    </message>
    <message>
        <source>Exposure test active, please inspect LCD screen</source>
        <translation>露光テスト中です。LCD画面を確認してください</translation>
    </message>
</context>
<context>
    <name>FactoryResetWidget</name>
    <message>
        <source>Factory reset</source>
        <translation>工場出荷時リセット</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>初期化</translation>
    </message>
    <message>
        <source>Erase internal model file</source>
        <translation>内部のモデルファイルを消去</translation>
    </message>
    <message>
        <source>Erase the Wi-Fi passwords, the hotspot password, the cloud registration and the settings?</source>
        <translation>Wi-Fi のパスワード、ホットスポットのパスワード、クラウド登録と設定を消去しますか？</translation>
    </message>
    <message>
        <source>Erasing the Wi-Fi passwords ...</source>
        <translation>Wi-Fi パスワードを消去しています ...</translation>
    </message>
    <message>
        <source>Restoring the default settings ...</source>
        <translation>初期設定に戻しています ...</translation>
    </message>
    <message>
        <source>Erasing the model files ...</source>
        <translation>モデルファイルを消去しています ...</translation>
    </message>
    <message>
        <source>Factory reset complete</source>
        <translation>工場出荷時設定へのリセット完了</translation>
    </message>
    <message>
        <source>Factory reset failed: files could not be written</source>
        <translation>リセット失敗：ファイルを書き込めません</translation>
    </message>
</context>
<context>
    <name>FactoryWidget</name>
    <message>
        <source>Time</source>
        <translation>時刻</translation>
    </message>
    <message>
        <source>Projection</source>
        <translation>投影</translation>
    </message>
    <message>
        <source>ADC</source>
        <translation>ADC</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>光源</translation>
    </message>
    <message>
        <source>Switch</source>
        <translation>スイッチ</translation>
    </message>
    <message>
        <source>Terminal</source>
        <translation>ターミナル</translation>
    </message>
    <message>
        <source>FPGA Bin</source>
        <translation>FPGA Bin</translation>
    </message>
    <message>
        <source>upgrade FPGA</source>
        <translation>FPGA を更新中</translation>
    </message>
    <message>
        <source>need %1</source>
        <translation>%1 が必要です</translation>
    </message>
    <message>
        <source>FPGA upgrade succeeded</source>
        <translation>FPGA を更新しました</translation>
    </message>
    <message>
        <source>FPGA upgrade failed (%1)</source>
        <translation>FPGA の更新に失敗しました (%1)</translation>
    </message>
    <message>
        <source>LED AD: %1V; PRT AD: %2V</source>
        <translation>LED AD: %1V; PRT AD: %2V</translation>
    </message>
    <message>
        <source>Error Code [%1]</source>
        <translation>エラーコード [%1]</translation>
    </message>
</context>
<context>
    <name>FileListWidget</name>
    <message>
        <source>Finding Model</source>
        <translation>モデルを検索中</translation>
    </message>
    <message>
        <source>No Printable Model</source>
        <translation>印刷可能なモデルがありません</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>すべて削除</translation>
    </message>
    <message>
        <source>No print history.</source>
        <translation>印刷履歴はありません。</translation>
    </message>
    <message>
        <source>No files in queue.
Either send new print files form Mirolab or Insert USB drive with print files.</source>
        <translation>キューにファイルがありません。
Mirolab から印刷ファイルを送信するか、印刷ファイルの入ったUSBメモリを挿入してください。</translation>
    </message>
    <message>
        <source>No file.</source>
        <translation>ファイルがありません。</translation>
    </message>
    <message>
        <source>Print History(%1)</source>
        <translation>印刷履歴(%1)</translation>
    </message>
    <message>
        <source>Print Queue(%1)</source>
        <translation>印刷キュー(%1)</translation>
    </message>
    <message>
        <source>USB Files(%1)</source>
        <translation>USBファイル(%1)</translation>
    </message>
    <message>
        <source>Invalid model file</source>
        <translation>無効なモデルファイル</translation>
    </message>
    <message>
        <source>Do you want to clear all files?</source>
        <translation>すべてのファイルを削除しますか？</translation>
    </message>
    <message>
        <source>Can&apos;t delete directory!</source>
        <translation>フォルダは削除できません！</translation>
    </message>
    <message>
        <source>Can&apos;t delete directory, enter this directory!</source>
        <translation>フォルダは削除できません。フォルダを開いてください！</translation>
    </message>
    <message>
        <source>Delete file ?</source>
        <translation>ファイルを削除しますか？</translation>
    </message>
    <message>
        <source>USB drive not found</source>
        <translation>USBメモリが見つかりません</translation>
    </message>
</context>
<context>
    <name>FileViewWidget</name>
    <message>
        <source>Incompatible print file. Ensure correct printer is selected on slicing software.</source>
        <translation>互換性のない印刷ファイルです。スライスソフトで正しいプリンターが選択されているか確認してください。</translation>
    </message>
    <message>
        <source>File version not recognized. Please update firmware</source>
        <translation>ファイルのバージョンを認識できません。ファームウェアを更新してください</translation>
    </message>
    <message>
        <source>Model size out of range, whether to print ?</source>
        <translation>モデルが範囲を超えています。印刷しますか？</translation>
    </message>
    <message>
        <source>Loading</source>
        <translation>読み込み中</translation>
    </message>
    <message>
        <source>Insufficient memory</source>
        <translation>空き容量が不足しています</translation>
    </message>
    <message>
        <source>Failed to load file</source>
        <translation>ファイルを読み込めませんでした</translation>
    </message>
    <message>
        <source>Delete file ?</source>
        <translation>ファイルを削除しますか？</translation>
    </message>
    <message>
        <source>USB drive not found</source>
        <translation>USBメモリが見つかりません</translation>
    </message>
    <message>
        <source>File name already exists, new name with suffix &quot;%1&quot;</source>
        <translation>同じ名前のファイルがあります。新しい名前に「%1」を付けます</translation>
    </message>
    <message>
        <source>File copy error</source>
        <translation>ファイルのコピーエラー</translation>
    </message>
    <message>
        <source>The file has been copied</source>
        <translation>ファイルをコピーしました</translation>
    </message>
</context>
<context>
    <name>FunctionWidget</name>
    <message>
        <source>Door</source>
        <translation>ドア</translation>
    </message>
    <message>
        <source>Auto feed</source>
        <translation>自動供給</translation>
    </message>
    <message>
        <source>Box detect</source>
        <translation>ボックス検出</translation>
    </message>
    <message>
        <source>Resin detect</source>
        <translation>レジン検出</translation>
    </message>
    <message>
        <source>Resin tips</source>
        <translation>レジン通知</translation>
    </message>
</context>
<context>
    <name>GuidanceWidget</name>
    <message>
        <source>Please scan the QR code for the Guidance</source>
        <translation>QRコードを読み取ってガイドをご覧ください</translation>
    </message>
</context>
<context>
    <name>HotspotWidget</name>
    <message>
        <source>Hotspot name is empty</source>
        <translation>ホットスポット名が空です</translation>
    </message>
    <message>
        <source>Hotspot name is greater than 16</source>
        <translation>ホットスポット名が16文字を超えています</translation>
    </message>
    <message>
        <source>Hotspot name may only hold English letters, digits and signs</source>
        <translation>ホットスポット名には英字・数字・記号のみ使用できます</translation>
    </message>
    <message>
        <source>Password is less than 8</source>
        <translation>パスワードが8文字未満です</translation>
    </message>
    <message>
        <source>Password is greater than 63</source>
        <translation>パスワードが63文字を超えています</translation>
    </message>
    <message>
        <source>Password may only hold English letters, digits and signs</source>
        <translation>パスワードには英字・数字・記号のみ使用できます</translation>
    </message>
    <message>
        <source>Hotspot name required</source>
        <translation>ホットスポット名を入力してください</translation>
    </message>
    <message>
        <source>Hotspot name must be less than 16 characters</source>
        <translation>ホットスポット名は16文字未満にしてください</translation>
    </message>
    <message>
        <source>Password must contain more than 8 characters</source>
        <translation>パスワードは8文字以上にしてください</translation>
    </message>
    <message>
        <source>Password must contain at most 63 characters</source>
        <translation>パスワードは63文字以内にしてください</translation>
    </message>
    <message>
        <source>Hotspot</source>
        <translation>ホットスポット</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>パスワード</translation>
    </message>
    <message>
        <source>Hotspot on, please wait ...</source>
        <translation>ホットスポットを開始中です。お待ちください...</translation>
    </message>
    <message>
        <source>Hotspot start timeout</source>
        <translation>ホットスポットの開始がタイムアウトしました</translation>
    </message>
    <message>
        <source>Hotspot start failed</source>
        <translation>ホットスポットを開始できませんでした</translation>
    </message>
</context>
<context>
    <name>InputWidget</name>
    <message>
        <source>Please enter a new name...</source>
        <translation>新しい名前を入力...</translation>
    </message>
    <message>
        <source>The name is already in use.
 Please enter another name.</source>
        <translation>この名前は使用中です。
別の名前を入力してください。</translation>
    </message>
</context>
<context>
    <name>InsideFileTestWidget</name>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>開始</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>前へ</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>次へ</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>LanguageWidget</name>
    <message>
        <source>Failed to change language.</source>
        <translation>言語を変更できませんでした。</translation>
    </message>
</context>
<context>
    <name>LightCurrentWidget</name>
    <message>
        <source>Lighting up the screen</source>
        <translation>画面を点灯しています</translation>
    </message>
    <message>
        <source> %</source>
        <translation> %</translation>
    </message>
    <message>
        <source> LUX</source>
        <translation> LUX</translation>
    </message>
    <message>
        <source>[1KHZ - 25KHz]</source>
        <translation>[1KHZ - 25KHz]</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>単位</translation>
    </message>
    <message>
        <source>PWM%1</source>
        <translation>PWM%1</translation>
    </message>
</context>
<context>
    <name>LightIntensityWidget</name>
    <message>
        <source>Duty Cycle</source>
        <translation>デューティ比</translation>
    </message>
</context>
<context>
    <name>LightStdWidget</name>
    <message>
        <source>sampling interval:</source>
        <translation>サンプリング間隔:</translation>
    </message>
    <message>
        <source>Del Data</source>
        <translation>データ削除</translation>
    </message>
    <message>
        <source>Save Data</source>
        <translation>データ保存</translation>
    </message>
    <message>
        <source>Close UVLight</source>
        <translation>UVライト消灯</translation>
    </message>
    <message>
        <source>Open UVLight</source>
        <translation>UVライト点灯</translation>
    </message>
    <message>
        <source>Delete the light calibration table?</source>
        <translation>光量校正テーブルを削除しますか？</translation>
    </message>
    <message>
        <source>show 255 gray Image</source>
        <translation>255階調のグレー画像を表示</translation>
    </message>
</context>
<context>
    <name>LockRotorWidget</name>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>開始</translation>
    </message>
    <message>
        <source>Lock rotor time</source>
        <translation>ロック時間</translation>
    </message>
    <message>
        <source>%1 H</source>
        <translation>%1 時間</translation>
    </message>
</context>
<context>
    <name>MachineInfoWidget</name>
    <message>
        <source>About</source>
        <translation>情報</translation>
    </message>
</context>
<context>
    <name>MachineNameWidget</name>
    <message>
        <source>Enter a new name:</source>
        <translation>新しい名前を入力:</translation>
    </message>
</context>
<context>
    <name>MainSetting</name>
    <message>
        <source>Info</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>Service</source>
        <translation>サービス</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Machine Name</source>
        <translation>機器名</translation>
    </message>
    <message>
        <source>No network or udisk was detected</source>
        <translation>ネットワークまたはUSBメモリが見つかりません</translation>
    </message>
    <message>
        <source>USB drive not found</source>
        <translation>USBメモリが見つかりません</translation>
    </message>
    <message>
        <source>Cloud</source>
        <translation>クラウド</translation>
    </message>
</context>
<context>
    <name>MainTooling</name>
    <message>
        <source>Exposure Test</source>
        <translation>露光テスト</translation>
    </message>
    <message>
        <source>Resin Tank Film Tracking</source>
        <translation>レジンタンクのフィルム管理</translation>
    </message>
    <message>
        <source>Build Platform Leveling Guidance</source>
        <translation>ビルドプレートのレベリングガイド</translation>
    </message>
</context>
<context>
    <name>MainWidget</name>
    <message>
        <source>Print</source>
        <translation>印刷</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手動</translation>
    </message>
    <message>
        <source>Tray Clean</source>
        <translation>タンク清掃</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>ツール</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>ネットワーク</translation>
    </message>
    <message>
        <source>System</source>
        <translation>システム</translation>
    </message>
    <message>
        <source>Factory</source>
        <translation>工場</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>File transfer failed. Please checkthe reason and try again.</source>
        <translation>ファイル転送に失敗しました。原因を確認して再度お試しください。</translation>
    </message>
    <message>
        <source>Firmware update failed, current version is [%1]</source>
        <translation>ファームウェアの更新に失敗しました。現在のバージョンは [%1] です</translation>
    </message>
    <message>
        <source>OEM firmware upgrade failed</source>
        <translation>OEMファームウェアの更新に失敗しました</translation>
    </message>
    <message>
        <source>Storage fault: %1</source>
        <translation>ストレージの障害: %1</translation>
    </message>
    <message>
        <source>Error Code [%1]</source>
        <translation>エラーコード [%1]</translation>
    </message>
    <message>
        <source>Print complete</source>
        <translation>印刷完了</translation>
    </message>
    <message>
        <source>Print canceled</source>
        <translation>印刷を中止しました</translation>
    </message>
    <message>
        <source>Print Error Code %1<byte value="xd"/>You can send error logs to report the problem.</source>
        <translation>印刷エラーコード %1<byte value="xd"/>エラーログを送信して問題を報告できます。</translation>
    </message>
    <message>
        <source>Resin tank film life remaning: 50%. We recommendinspecting the film before your next print.</source>
        <translation>レジンタンクのフィルム残り寿命: 50%。次の印刷の前にフィルムを点検してください。</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Resin tank film life remaning: 25%. We recommenoinspecting the film before your next print.</source>
        <translation>レジンタンクのフィルム残り寿命: 25%。次の印刷の前にフィルムを点検してください。</translation>
    </message>
    <message>
        <source>Resin tank film has reached total printed layers. To ensure print accuracy, we suggest replacing the film and resetting the layer count to zero.</source>
        <translation>フィルムが総印刷レイヤー数に達しました。印刷精度のため、フィルムを交換してレイヤー数を0に戻してください。</translation>
    </message>
    <message>
        <source>Ignore&amp;Continue</source>
        <translation>無視して続行</translation>
    </message>
    <message>
        <source>Reset to 0</source>
        <translation>0にリセット</translation>
    </message>
    <message>
        <source>Send error logs</source>
        <translation>エラーログを送信</translation>
    </message>
    <message>
        <source>Error log mail is not set up.</source>
        <translation>エラーログのメールが設定されていません。</translation>
    </message>
    <message>
        <source>Error logs sending failed.</source>
        <translation>エラーログの送信に失敗しました。</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>再試行</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>The cover is Opend!</source>
        <translation>カバーが開いています！</translation>
    </message>
    <message>
        <source>Transfering file, please waiting.</source>
        <translation>ファイルを転送中です。お待ちください。</translation>
    </message>
    <message>
        <source>Connecting to the cloud failed.</source>
        <translation>クラウドに接続できませんでした。</translation>
    </message>
    <message>
        <source>kernel,</source>
        <translation>カーネル,</translation>
    </message>
    <message>
        <source>control firmware,</source>
        <translation>制御ファームウェア,</translation>
    </message>
    <message>
        <source>support libraries,</source>
        <translation>サポートライブラリ,</translation>
    </message>
    <message>
        <source>firmware,</source>
        <translation>ファームウェア,</translation>
    </message>
    <message>
        <source>] update available, would you like to install now? </source>
        <translation>] の更新があります。今すぐインストールしますか？</translation>
    </message>
    <message>
        <source>Ethernet connection timed out</source>
        <translation>イーサネット接続がタイムアウトしました</translation>
    </message>
    <message>
        <source>Ethernet connection error</source>
        <translation>イーサネット接続エラー</translation>
    </message>
    <message>
        <source>Printing parameter successfully loaded.</source>
        <translation>印刷パラメータを読み込みました。</translation>
    </message>
    <message>
        <source>Printing parameter failed to load.</source>
        <translation>印刷パラメータを読み込めませんでした。</translation>
    </message>
    <message>
        <source>Printer config successfully loaded.</source>
        <translation>プリンター設定を読み込みました。</translation>
    </message>
    <message>
        <source>Printer config failed to load.</source>
        <translation>プリンター設定を読み込めませんでした。</translation>
    </message>
    <message>
        <source>General config successfully loaded.</source>
        <translation>一般設定を読み込みました。</translation>
    </message>
    <message>
        <source>General config failed to load.</source>
        <translation>一般設定を読み込めませんでした。</translation>
    </message>
    <message>
        <source>%1 Load successful</source>
        <translation>%1 を読み込みました</translation>
    </message>
    <message>
        <source>Load Brellis File ?</source>
        <translation>Brellis ファイルを読み込みますか？</translation>
    </message>
    <message>
        <source>Copy file fail</source>
        <translation>ファイルのコピーに失敗しました</translation>
    </message>
    <message>
        <source>The file has been copied</source>
        <translation>ファイルをコピーしました</translation>
    </message>
</context>
<context>
    <name>MaskIIWidget</name>
    <message>
        <source>CountX:</source>
        <translation>CountX:</translation>
    </message>
    <message>
        <source>CountY:</source>
        <translation>CountY:</translation>
    </message>
    <message>
        <source>StartX:</source>
        <translation>StartX:</translation>
    </message>
    <message>
        <source>StartY:</source>
        <translation>StartY:</translation>
    </message>
    <message>
        <source>SpaceX:</source>
        <translation>SpaceX:</translation>
    </message>
    <message>
        <source>SpaceY:</source>
        <translation>SpaceY:</translation>
    </message>
    <message>
        <source>DIA:(mm)</source>
        <translation>DIA:(mm)</translation>
    </message>
    <message>
        <source>Gray:</source>
        <translation>グレー:</translation>
    </message>
    <message>
        <source>show</source>
        <translation>表示</translation>
    </message>
</context>
<context>
    <name>MotorWidget</name>
    <message>
        <source>Range</source>
        <translation>範囲</translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation>ピッチ</translation>
    </message>
    <message>
        <source>tranfer data</source>
        <translation>データ転送</translation>
    </message>
    <message>
        <source>Lock Rotor</source>
        <translation>ロックローター</translation>
    </message>
</context>
<context>
    <name>NetWorkSelectWidget</name>
    <message>
        <source>Network</source>
        <translation>ネットワーク</translation>
    </message>
    <message>
        <source>Hotspot</source>
        <translation>ホットスポット</translation>
    </message>
    <message>
        <source>Ethernet</source>
        <translation>イーサネット</translation>
    </message>
    <message>
        <source>State : connected
</source>
        <translation>状態: 接続済み
</translation>
    </message>
    <message>
        <source>State : disconnected
</source>
        <translation>状態: 未接続
</translation>
    </message>
    <message>
        <source>Connection method: Insert the network cable into the network cable interface on the side of the machine.
</source>
        <translation>接続方法: 本体側面のLANポートにネットワークケーブルを差し込んでください。
</translation>
    </message>
</context>
<context>
    <name>PlaceholderWidget</name>
    <message>
        <source>Serial Number</source>
        <translation>シリアル番号</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>印刷</translation>
    </message>
    <message>
        <source>Print List</source>
        <translation>印刷リスト</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>印刷中</translation>
    </message>
    <message>
        <source>Print Details</source>
        <translation>印刷の詳細</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>ツール</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手動</translation>
    </message>
    <message>
        <source>Tray Clean</source>
        <translation>タンク清掃</translation>
    </message>
    <message>
        <source>Exposure Test</source>
        <translation>露光テスト</translation>
    </message>
    <message>
        <source>Print Info</source>
        <translation>印刷情報</translation>
    </message>
    <message>
        <source>Resin Tank Film Tracking</source>
        <translation>レジンタンクのフィルム管理</translation>
    </message>
    <message>
        <source>Build Platform Leveling Guidance</source>
        <translation>ビルドプレートのレベリングガイド</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>ネットワーク</translation>
    </message>
    <message>
        <source>Hotspot</source>
        <translation>ホットスポット</translation>
    </message>
    <message>
        <source>Functions</source>
        <translation>機能</translation>
    </message>
    <message>
        <source>System</source>
        <translation>システム</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>Service</source>
        <translation>サービス</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Machine Name</source>
        <translation>機器名</translation>
    </message>
    <message>
        <source>Factory Reset</source>
        <translation>工場出荷時リセット</translation>
    </message>
    <message>
        <source>Factory</source>
        <translation>工場</translation>
    </message>
    <message>
        <source>Projection</source>
        <translation>投影</translation>
    </message>
    <message>
        <source>Gray Image</source>
        <translation>グレー画像</translation>
    </message>
    <message>
        <source>Adjust</source>
        <translation>調整</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>テスト</translation>
    </message>
    <message>
        <source>Terminal</source>
        <translation>ターミナル</translation>
    </message>
    <message>
        <source>Motor</source>
        <translation>モーター</translation>
    </message>
    <message>
        <source>Lock Rotor</source>
        <translation>ロックローター</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>範囲</translation>
    </message>
    <message>
        <source>Switch</source>
        <translation>スイッチ</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>光源</translation>
    </message>
    <message>
        <source>Light Standard</source>
        <translation>光量基準</translation>
    </message>
    <message>
        <source>Mask Test</source>
        <translation>マスクテスト</translation>
    </message>
    <message>
        <source>Light Current</source>
        <translation>光源電流</translation>
    </message>
    <message>
        <source>Developer Settings</source>
        <translation>開発者設定</translation>
    </message>
    <message>
        <source>Layer Test</source>
        <translation>レイヤーテスト</translation>
    </message>
</context>
<context>
    <name>PopupDialog</name>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>No</source>
        <translation>いいえ</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>中止</translation>
    </message>
</context>
<context>
    <name>PrintDetail</name>
    <message>
        <source>Total</source>
        <translation>合計</translation>
    </message>
    <message>
        <source>Estimated Time</source>
        <translation>予想時間</translation>
    </message>
    <message>
        <source>Layer Thickness</source>
        <translation>積層ピッチ</translation>
    </message>
    <message>
        <source>Base Time</source>
        <translation>基本露光時間</translation>
    </message>
    <message>
        <source>Attach Time</source>
        <translation>底面露光時間</translation>
    </message>
    <message>
        <source>Attach Layer</source>
        <translation>底面レイヤー数</translation>
    </message>
    <message>
        <source>Gradual Time Layers(s)</source>
        <translation>移行レイヤー数</translation>
    </message>
</context>
<context>
    <name>PrintWidget</name>
    <message>
        <source>Are you sure you want to pause the print job?</source>
        <translation>印刷を一時停止しますか？</translation>
    </message>
    <message>
        <source>Are you sure you want to cancel the print job?</source>
        <translation>印刷を中止しますか？</translation>
    </message>
</context>
<context>
    <name>ProjectorWidget</name>
    <message>
        <source>Gray Image</source>
        <translation>グレー画像</translation>
    </message>
    <message>
        <source>GridLine</source>
        <translation>グリッド線</translation>
    </message>
    <message>
        <source>ABC</source>
        <translation>ABC</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>バージョン</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>オン</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>テスト</translation>
    </message>
    <message>
        <source>Adjust</source>
        <translation>調整</translation>
    </message>
    <message>
        <source>Stripe</source>
        <translation>ストライプ</translation>
    </message>
    <message>
        <source>Midpoint</source>
        <translation>中心点</translation>
    </message>
    <message>
        <source>UDisk Img</source>
        <translation>USB画像</translation>
    </message>
    <message>
        <source>280Point</source>
        <translation>280Point</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>校正</translation>
    </message>
    <message>
        <source>correct : %1</source>
        <translation>補正: %1</translation>
    </message>
    <message>
        <source>Not uDiskTest image</source>
        <translation>USBテスト画像ではありません</translation>
    </message>
    <message>
        <source>File is missing %1</source>
        <translation>ファイル %1 がありません</translation>
    </message>
    <message>
        <source>transfering...</source>
        <translation>転送中...</translation>
    </message>
    <message>
        <source>True</source>
        <translation>真</translation>
    </message>
    <message>
        <source>False</source>
        <translation>偽</translation>
    </message>
</context>
<context>
    <name>RangeWidget</name>
    <message>
        <source>MM</source>
        <translation>MM</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ResidueWidget</name>
    <message>
        <source>Set tray cleaning time, then click &apos;-&gt;&apos;</source>
        <translation>タンク清掃の時間を設定し、&apos;-&gt;&apos; を押してください</translation>
    </message>
    <message>
        <source>Tray cleaning in progress</source>
        <translation>タンク清掃中</translation>
    </message>
</context>
<context>
    <name>SerialNoWidget</name>
    <message>
        <source>Machine</source>
        <translation>機器</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>クリア</translation>
    </message>
    <message>
        <source>The serial number must be 1 to 32 letters, digits or &apos;-&apos;.</source>
        <translation>シリアル番号は1～32文字の英字、数字または &apos;-&apos; にしてください。</translation>
    </message>
    <message>
        <source>Remove &apos;serial_flag&apos; file and restart</source>
        <translation>&apos;serial_flag&apos; ファイルを削除して再起動してください</translation>
    </message>
</context>
<context>
    <name>StatusInfoWidget</name>
    <message>
        <source>Send error logs</source>
        <translation>エラーログを送信</translation>
    </message>
    <message>
        <source>Do you want to send error log to Korvane?</source>
        <translation>エラーログを Korvane に送信しますか？</translation>
    </message>
</context>
<context>
    <name>SwitchWidget</name>
    <message>
        <source>Mask</source>
        <translation>マスク</translation>
    </message>
    <message>
        <source>Project Correct</source>
        <translation>投影補正</translation>
    </message>
    <message>
        <source>Door</source>
        <translation>ドア</translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation>反転</translation>
    </message>
    <message>
        <source>NO Mask Image</source>
        <translation>マスク画像がありません</translation>
    </message>
    <message>
        <source>NO brellis File</source>
        <translation>brellis ファイルがありません</translation>
    </message>
    <message>
        <source>No found mask Image</source>
        <translation>マスク画像が見つかりません</translation>
    </message>
    <message>
        <source>No found brellis File</source>
        <translation>brellis ファイルが見つかりません</translation>
    </message>
</context>
<context>
    <name>TankDialog</name>
    <message>
        <source>Choose a tank</source>
        <translation>タンクを選択</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
</context>
<context>
    <name>TankRecordWidget</name>
    <message>
        <source>Tank(%1/%2)</source>
        <translation>タンク(%1/%2)</translation>
    </message>
    <message>
        <source>Do you want to delete the tank?</source>
        <translation>このタンクを削除しますか？</translation>
    </message>
    <message>
        <source>Do you want to recount?</source>
        <translation>カウントをリセットしますか？</translation>
    </message>
    <message>
        <source>This operation will clear the value of [Printing layers], please confirm that the new FEP film has been replaced.</source>
        <translation>この操作で[印刷レイヤー数]が0になります。新しいFEPフィルムに交換済みか確認してください。</translation>
    </message>
</context>
<context>
    <name>TerminalWidget</name>
    <message>
        <source>Stastic IP</source>
        <translation>固定 IP</translation>
    </message>
    <message>
        <source>Open sshd</source>
        <translation>sshd 起動</translation>
    </message>
    <message>
        <source>InsideNet</source>
        <translation>内部ネット</translation>
    </message>
    <message>
        <source>OutsideNet</source>
        <translation>外部ネット</translation>
    </message>
    <message>
        <source>Need reboot!</source>
        <translation>再起動が必要です！</translation>
    </message>
</context>
<context>
    <name>TestWidget</name>
    <message>
        <source>InsideNet</source>
        <translation>内部ネット</translation>
    </message>
    <message>
        <source>OutsideNet</source>
        <translation>外部ネット</translation>
    </message>
    <message>
        <source>sound</source>
        <translation>サウンド</translation>
    </message>
</context>
<context>
    <name>TimedExposureWidget</name>
    <message>
        <source>Lighting up the screen</source>
        <translation>画面を点灯しています</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完了</translation>
    </message>
</context>
<context>
    <name>UpdateWidget</name>
    <message>
        <source>Checking for updates...</source>
        <translation>アップデートを確認しています...</translation>
    </message>
    <message>
        <source>The update check failed. Please try again later.</source>
        <translation>アップデートの確認に失敗しました。しばらくしてから再度お試しください。</translation>
    </message>
    <message>
        <source>No update server is set: updates come from a USB drive.</source>
        <translation>アップデートサーバーが設定されていません。アップデートはUSBドライブから行います。</translation>
    </message>
    <message>
        <source>Installed version: %1</source>
        <translation>インストール済みのバージョン: %1</translation>
    </message>
    <message>
        <source>kernel: </source>
        <translation>カーネル: </translation>
    </message>
    <message>
        <source>control firmware: </source>
        <translation>制御ファームウェア: </translation>
    </message>
    <message>
        <source>support libraries: </source>
        <translation>サポートライブラリ: </translation>
    </message>
    <message>
        <source>firmware: </source>
        <translation>ファームウェア: </translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>更新を確認</translation>
    </message>
    <message>
        <source>Checking USB drive for updates...</source>
        <translation>USBメモリの更新を確認中...</translation>
    </message>
    <message>
        <source>You&apos;re up to date</source>
        <translation>最新の状態です</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>ダウンロード</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>U Disk version:
</source>
        <translation>USBメモリのバージョン:
</translation>
    </message>
    <message>
        <source>Current version is latest version.</source>
        <translation>現在のバージョンが最新です。</translation>
    </message>
    <message>
        <source>Kernel file download failed</source>
        <translation>カーネルファイルのダウンロードに失敗しました</translation>
    </message>
    <message>
        <source>Control file download failed</source>
        <translation>制御ファイルのダウンロードに失敗しました</translation>
    </message>
    <message>
        <source>Library file download failed</source>
        <translation>ライブラリファイルのダウンロードに失敗しました</translation>
    </message>
    <message>
        <source>software file download failed</source>
        <translation>ソフトウェアファイルのダウンロードに失敗しました</translation>
    </message>
    <message>
        <source>Download successful.</source>
        <translation>ダウンロードが完了しました。</translation>
    </message>
    <message>
        <source>Download error.</source>
        <translation>ダウンロードエラー。</translation>
    </message>
    <message>
        <source>Loading from U disk</source>
        <translation>USBメモリから読み込み中</translation>
    </message>
    <message>
        <source>Download file Failed!</source>
        <translation>ファイルのダウンロードに失敗しました！</translation>
    </message>
    <message>
        <source>Downloading kernel</source>
        <translation>カーネルをダウンロード中</translation>
    </message>
    <message>
        <source>Downloading control firmware</source>
        <translation>制御ファームウェアをダウンロード中</translation>
    </message>
    <message>
        <source>Downloading support library</source>
        <translation>サポートライブラリをダウンロード中</translation>
    </message>
    <message>
        <source>Downloading firmware</source>
        <translation>ファームウェアをダウンロード中</translation>
    </message>
    <message>
        <source>The latest version on the server:
</source>
        <translation>サーバー上の最新バージョン:
</translation>
    </message>
    <message>
        <source>Firmware update in progress, please wait.</source>
        <translation>ファームウェアを更新中です。お待ちください。</translation>
    </message>
    <message>
        <source>Update complete! Please restart the printer</source>
        <translation>更新が完了しました！プリンターを再起動してください</translation>
    </message>
</context>
<context>
    <name>UsedTimeWidget</name>
    <message>
        <source>UV light: %1 h %2 min</source>
        <translation>UVライト: %1 時間 %2 分</translation>
    </message>
    <message>
        <source>Printed layers: %1</source>
        <translation>印刷済みレイヤー: %1</translation>
    </message>
    <message>
        <source>Recount ?</source>
        <translation>カウントをリセットしますか？</translation>
    </message>
</context>
<context>
    <name>WlanWidget</name>
    <message>
        <source>Password may only hold English letters, digits and signs</source>
        <translation>パスワードには英字・数字・記号のみ使用できます</translation>
    </message>
    <message>
        <source>Password must contain 8 to 63 characters</source>
        <translation>パスワードは8～63文字で入力してください</translation>
    </message>
    <message>
        <source>WiFi network not found</source>
        <translation>WiFi ネットワークが見つかりません</translation>
    </message>
    <message>
        <source>Show available networks</source>
        <translation>利用可能なネットワークを表示</translation>
    </message>
    <message>
        <source>Wifi Device Invalid</source>
        <translation>WiFi デバイスが無効です</translation>
    </message>
    <message>
        <source>connection to %1 ?</source>
        <translation>%1 に接続しますか？</translation>
    </message>
    <message>
        <source>Connecting to WiFi, please wait...</source>
        <translation>WiFi に接続中です。お待ちください...</translation>
    </message>
    <message>
        <source>WiFi connection timed out</source>
        <translation>WiFi 接続がタイムアウトしました</translation>
    </message>
    <message>
        <source>WiFi connection failed</source>
        <translation>WiFi に接続できませんでした</translation>
    </message>
</context>
<context>
    <name>XYAdjustWidget</name>
    <message>
        <source>SVGX Size Adjust:</source>
        <translation>SVGX サイズ調整:</translation>
    </message>
    <message>
        <source>Outline:</source>
        <translation>輪郭:</translation>
    </message>
    <message>
        <source>X :</source>
        <translation>X :</translation>
    </message>
    <message>
        <source>Y :</source>
        <translation>Y :</translation>
    </message>
    <message>
        <source>um</source>
        <translation>μm</translation>
    </message>
</context>
</TS>
