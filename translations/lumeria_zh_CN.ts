<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>DeveloperSettingWidget</name>
    <message>
        <source>Drop</source>
        <translation>下降</translation>
    </message>
    <message>
        <source>Lift</source>
        <translation>抬升</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>其他</translation>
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
        <translation>测试</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>lifting</source>
        <translation>抬升中</translation>
    </message>
    <message>
        <source>dropping</source>
        <translation>下降中</translation>
    </message>
    <message>
        <source>done</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>stopped: the move did not end</source>
        <translation>已停止：移动未完成</translation>
    </message>
    <message>
        <source>%1 mm</source>
        <translation>%1 mm</translation>
    </message>
    <message>
        <source>Z status:</source>
        <translation>Z 状态：</translation>
    </message>
    <message>
        <source>Z pos:</source>
        <translation>Z 位置：</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>导出失败</translation>
    </message>
    <message>
        <source>Not saved: %1 must lie within %2 and %3</source>
        <translation>未保存：%1 必须在 %2 到 %3 之间</translation>
    </message>
</context>
<context>
    <name>DiskWidget</name>
    <message>
        <source>Print List</source>
        <translation>打印列表</translation>
    </message>
    <message>
        <source>Print History</source>
        <translation>打印历史</translation>
    </message>
    <message>
        <source>USB Memory</source>
        <translation>U盘</translation>
    </message>
    <message>
        <source>Do you want to clear all files in the Print Queue?</source>
        <translation>是否清除打印队列中的所有文件？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Please wait a moment</source>
        <translation>请稍候</translation>
    </message>
</context>
<context>
    <name>ExposureTestWidget</name>
    <message>
        <source>Please set the time for exposure image, then click &apos;-&gt;&apos;</source>
        <translation>请设置曝光图像的时间，然后点击 &apos;-&gt;&apos;</translation>
    </message>
    <message>
        <source>Please set the exposure time, then click &apos;-&gt;&apos;</source>
        <translation>请设置曝光时间，然后点击 &apos;-&gt;&apos;</translation>
    </message>
    <message>
        <source>Exposure test active, please inspect LCD screen</source>
        <translation>曝光测试进行中，请检查LCD屏幕</translation>
    </message>
</context>
<context>
    <name>FactoryResetWidget</name>
    <message>
        <source>Factory reset</source>
        <translation>恢复出厂设置</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Erase internal model file</source>
        <translation>删除内部模型文件</translation>
    </message>
    <message>
        <source>Erase the Wi-Fi passwords, the hotspot password, the cloud registration and the settings?</source>
        <translation>是否清除 Wi-Fi 密码、热点密码、云端注册信息和所有设置？</translation>
    </message>
    <message>
        <source>Erasing the Wi-Fi passwords ...</source>
        <translation>正在清除 Wi-Fi 密码 ...</translation>
    </message>
    <message>
        <source>Restoring the default settings ...</source>
        <translation>正在恢复默认设置 ...</translation>
    </message>
    <message>
        <source>Erasing the model files ...</source>
        <translation>正在删除模型文件 ...</translation>
    </message>
    <message>
        <source>Factory reset complete</source>
        <translation>恢复出厂设置完成</translation>
    </message>
    <message>
        <source>Factory reset failed: files could not be written</source>
        <translation>恢复出厂设置失败：无法写入文件</translation>
    </message>
</context>
<context>
    <name>FactoryWidget</name>
    <message>
        <source>Time</source>
        <translation>时间</translation>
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
        <translation>开关</translation>
    </message>
    <message>
        <source>Terminal</source>
        <translation>终端</translation>
    </message>
    <message>
        <source>FPGA Bin</source>
        <translation>FPGA Bin</translation>
    </message>
    <message>
        <source>upgrade FPGA</source>
        <translation>升级 FPGA</translation>
    </message>
    <message>
        <source>need %1</source>
        <translation>需要 %1</translation>
    </message>
    <message>
        <source>FPGA upgrade succeeded</source>
        <translation>FPGA 升级成功</translation>
    </message>
    <message>
        <source>FPGA upgrade failed (%1)</source>
        <translation>FPGA 升级失败（%1）</translation>
    </message>
    <message>
        <source>LED AD: %1V; PRT AD: %2V</source>
        <translation>LED AD: %1V; PRT AD: %2V</translation>
    </message>
    <message>
        <source>Error Code [%1]</source>
        <translation>错误代码 [%1]</translation>
    </message>
</context>
<context>
    <name>FileListWidget</name>
    <message>
        <source>Finding Model</source>
        <translation>正在查找模型</translation>
    </message>
    <message>
        <source>No Printable Model</source>
        <translation>没有可打印的模型</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>全部清除</translation>
    </message>
    <message>
        <source>No print history.</source>
        <translation>没有打印历史。</translation>
    </message>
    <message>
        <source>No files in queue.
Either send new print files form Mirolab or Insert USB drive with print files.</source>
        <translation>队列中没有文件。
请从 Mirolab 发送新的打印文件，或插入存有打印文件的U盘。</translation>
    </message>
    <message>
        <source>No file.</source>
        <translation>没有文件。</translation>
    </message>
    <message>
        <source>Print History(%1)</source>
        <translation>打印历史(%1)</translation>
    </message>
    <message>
        <source>Print Queue(%1)</source>
        <translation>打印队列(%1)</translation>
    </message>
    <message>
        <source>USB Files(%1)</source>
        <translation>U盘文件(%1)</translation>
    </message>
    <message>
        <source>Invalid model file</source>
        <translation>无效的模型文件</translation>
    </message>
    <message>
        <source>Do you want to clear all files?</source>
        <translation>是否清除所有文件？</translation>
    </message>
    <message>
        <source>Can&apos;t delete directory!</source>
        <translation>无法删除文件夹！</translation>
    </message>
    <message>
        <source>Can&apos;t delete directory, enter this directory!</source>
        <translation>无法删除文件夹，请进入该文件夹！</translation>
    </message>
    <message>
        <source>Delete file ?</source>
        <translation>删除文件？</translation>
    </message>
    <message>
        <source>USB drive not found</source>
        <translation>未找到U盘</translation>
    </message>
</context>
<context>
    <name>FileViewWidget</name>
    <message>
        <source>Incompatible print file. Ensure correct printer is selected on slicing software.</source>
        <translation>打印文件不兼容。请确认切片软件中选择了正确的打印机。</translation>
    </message>
    <message>
        <source>File version not recognized. Please update firmware</source>
        <translation>无法识别文件版本，请更新固件</translation>
    </message>
    <message>
        <source>Model size out of range, whether to print ?</source>
        <translation>模型尺寸超出范围，是否打印？</translation>
    </message>
    <message>
        <source>Loading</source>
        <translation>加载中</translation>
    </message>
    <message>
        <source>Insufficient memory</source>
        <translation>存储空间不足</translation>
    </message>
    <message>
        <source>Failed to load file</source>
        <translation>文件加载失败</translation>
    </message>
    <message>
        <source>Delete file ?</source>
        <translation>删除文件？</translation>
    </message>
    <message>
        <source>USB drive not found</source>
        <translation>未找到U盘</translation>
    </message>
    <message>
        <source>File name already exists, new name with suffix &quot;%1&quot;</source>
        <translation>文件名已存在，新文件名加后缀“%1”</translation>
    </message>
    <message>
        <source>File copy error</source>
        <translation>文件复制错误</translation>
    </message>
    <message>
        <source>The file has been copied</source>
        <translation>文件已复制</translation>
    </message>
</context>
<context>
    <name>FunctionWidget</name>
    <message>
        <source>Door</source>
        <translation>门</translation>
    </message>
    <message>
        <source>Auto feed</source>
        <translation>自动供料</translation>
    </message>
    <message>
        <source>Box detect</source>
        <translation>料盒检测</translation>
    </message>
    <message>
        <source>Resin detect</source>
        <translation>树脂检测</translation>
    </message>
    <message>
        <source>Resin tips</source>
        <translation>树脂提示</translation>
    </message>
</context>
<context>
    <name>GuidanceWidget</name>
    <message>
        <source>Please scan the QR code for the Guidance</source>
        <translation>请扫描二维码查看指南</translation>
    </message>
</context>
<context>
    <name>HotspotWidget</name>
    <message>
        <source>Hotspot name is empty</source>
        <translation>热点名称为空</translation>
    </message>
    <message>
        <source>Hotspot name is greater than 16</source>
        <translation>热点名称超过16个字符</translation>
    </message>
    <message>
        <source>Hotspot name may only hold English letters, digits and signs</source>
        <translation>热点名称只能包含英文字母、数字和符号</translation>
    </message>
    <message>
        <source>Password is less than 8</source>
        <translation>密码少于8个字符</translation>
    </message>
    <message>
        <source>Password is greater than 63</source>
        <translation>密码超过63个字符</translation>
    </message>
    <message>
        <source>Password may only hold English letters, digits and signs</source>
        <translation>密码只能包含英文字母、数字和符号</translation>
    </message>
    <message>
        <source>Hotspot name required</source>
        <translation>需要热点名称</translation>
    </message>
    <message>
        <source>Hotspot name must be less than 16 characters</source>
        <translation>热点名称必须少于16个字符</translation>
    </message>
    <message>
        <source>Password must contain more than 8 characters</source>
        <translation>密码必须多于8个字符</translation>
    </message>
    <message>
        <source>Password must contain at most 63 characters</source>
        <translation>密码最多63个字符</translation>
    </message>
    <message>
        <source>Hotspot</source>
        <translation>热点</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Hotspot on, please wait ...</source>
        <translation>正在开启热点，请稍候...</translation>
    </message>
    <message>
        <source>Hotspot start timeout</source>
        <translation>热点开启超时</translation>
    </message>
    <message>
        <source>Hotspot start failed</source>
        <translation>热点开启失败</translation>
    </message>
</context>
<context>
    <name>InputWidget</name>
    <message>
        <source>Please enter a new name...</source>
        <translation>请输入新名称...</translation>
    </message>
    <message>
        <source>The name is already in use.
 Please enter another name.</source>
        <translation>该名称已被使用。
请输入其他名称。</translation>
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
        <translation>开始</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>上一层</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一层</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>LanguageWidget</name>
    <message>
        <source>Failed to change language.</source>
        <translation>切换语言失败。</translation>
    </message>
</context>
<context>
    <name>LightCurrentWidget</name>
    <message>
        <source>Lighting up the screen</source>
        <translation>正在点亮屏幕</translation>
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
        <translation>单位</translation>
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
        <translation>占空比</translation>
    </message>
</context>
<context>
    <name>LightStdWidget</name>
    <message>
        <source>sampling interval:</source>
        <translation>采样间隔：</translation>
    </message>
    <message>
        <source>Del Data</source>
        <translation>删除数据</translation>
    </message>
    <message>
        <source>Save Data</source>
        <translation>保存数据</translation>
    </message>
    <message>
        <source>Close UVLight</source>
        <translation>关闭紫外灯</translation>
    </message>
    <message>
        <source>Open UVLight</source>
        <translation>打开紫外灯</translation>
    </message>
    <message>
        <source>Delete the light calibration table?</source>
        <translation>是否删除光强校准表？</translation>
    </message>
    <message>
        <source>show 255 gray Image</source>
        <translation>显示255灰度图像</translation>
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
        <translation>开始</translation>
    </message>
    <message>
        <source>Lock rotor time</source>
        <translation>堵转时间</translation>
    </message>
    <message>
        <source>%1 H</source>
        <translation>%1 小时</translation>
    </message>
</context>
<context>
    <name>MachineInfoWidget</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
</context>
<context>
    <name>MachineNameWidget</name>
    <message>
        <source>Enter a new name:</source>
        <translation>输入新名称：</translation>
    </message>
</context>
<context>
    <name>MainSetting</name>
    <message>
        <source>Info</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Service</source>
        <translation>服务</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Machine Name</source>
        <translation>机器名称</translation>
    </message>
    <message>
        <source>No network or udisk was detected</source>
        <translation>未检测到网络或U盘</translation>
    </message>
    <message>
        <source>USB drive not found</source>
        <translation>未找到U盘</translation>
    </message>
    <message>
        <source>Cloud</source>
        <translation>云</translation>
    </message>
</context>
<context>
    <name>MainTooling</name>
    <message>
        <source>Exposure Test</source>
        <translation>曝光测试</translation>
    </message>
    <message>
        <source>Resin Tank Film Tracking</source>
        <translation>料槽离型膜记录</translation>
    </message>
    <message>
        <source>Build Platform Leveling Guidance</source>
        <translation>打印平台调平指南</translation>
    </message>
</context>
<context>
    <name>MainWidget</name>
    <message>
        <source>Print</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手动</translation>
    </message>
    <message>
        <source>Tray Clean</source>
        <translation>料槽清洁</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>网络</translation>
    </message>
    <message>
        <source>System</source>
        <translation>系统</translation>
    </message>
    <message>
        <source>Factory</source>
        <translation>工厂</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>File transfer failed. Please checkthe reason and try again.</source>
        <translation>文件传输失败，请检查原因后重试。</translation>
    </message>
    <message>
        <source>Firmware update failed, current version is [%1]</source>
        <translation>固件更新失败，当前版本为 [%1]</translation>
    </message>
    <message>
        <source>OEM firmware upgrade failed</source>
        <translation>OEM固件升级失败</translation>
    </message>
    <message>
        <source>Storage fault: %1</source>
        <translation>存储故障：%1</translation>
    </message>
    <message>
        <source>Error Code [%1]</source>
        <translation>错误代码 [%1]</translation>
    </message>
    <message>
        <source>Print complete</source>
        <translation>打印完成</translation>
    </message>
    <message>
        <source>Print canceled</source>
        <translation>打印已取消</translation>
    </message>
    <message>
        <source>Print Error Code %1<byte value="xd"/>You can send error logs to report the problem.</source>
        <translation>打印错误代码 %1<byte value="xd"/>您可以发送错误日志来报告问题。</translation>
    </message>
    <message>
        <source>Resin tank film life remaning: 50%. We recommendinspecting the film before your next print.</source>
        <translation>料槽离型膜剩余寿命：50%。建议在下次打印前检查离型膜。</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Resin tank film life remaning: 25%. We recommenoinspecting the film before your next print.</source>
        <translation>料槽离型膜剩余寿命：25%。建议在下次打印前检查离型膜。</translation>
    </message>
    <message>
        <source>Resin tank film has reached total printed layers. To ensure print accuracy, we suggest replacing the film and resetting the layer count to zero.</source>
        <translation>料槽离型膜已达到总打印层数。为保证打印精度，建议更换离型膜并将层数清零。</translation>
    </message>
    <message>
        <source>Ignore&amp;Continue</source>
        <translation>忽略并继续</translation>
    </message>
    <message>
        <source>Reset to 0</source>
        <translation>清零</translation>
    </message>
    <message>
        <source>Send error logs</source>
        <translation>发送错误日志</translation>
    </message>
    <message>
        <source>Error log mail is not set up.</source>
        <translation>尚未设置错误日志邮件。</translation>
    </message>
    <message>
        <source>Error logs sending failed.</source>
        <translation>错误日志发送失败。</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The cover is Opend!</source>
        <translation>机盖已打开！</translation>
    </message>
    <message>
        <source>Transfering file, please waiting.</source>
        <translation>正在传输文件，请稍候。</translation>
    </message>
    <message>
        <source>Connecting to the cloud failed.</source>
        <translation>连接云端失败。</translation>
    </message>
    <message>
        <source>kernel,</source>
        <translation>内核,</translation>
    </message>
    <message>
        <source>control firmware,</source>
        <translation>控制固件,</translation>
    </message>
    <message>
        <source>support libraries,</source>
        <translation>支持库,</translation>
    </message>
    <message>
        <source>firmware,</source>
        <translation>固件,</translation>
    </message>
    <message>
        <source>] update available, would you like to install now? </source>
        <translation>] 有可用更新，是否立即安装？</translation>
    </message>
    <message>
        <source>Ethernet connection timed out</source>
        <translation>以太网连接超时</translation>
    </message>
    <message>
        <source>Ethernet connection error</source>
        <translation>以太网连接错误</translation>
    </message>
    <message>
        <source>Printing parameter successfully loaded.</source>
        <translation>打印参数加载成功。</translation>
    </message>
    <message>
        <source>Printing parameter failed to load.</source>
        <translation>打印参数加载失败。</translation>
    </message>
    <message>
        <source>Printer config successfully loaded.</source>
        <translation>打印机配置加载成功。</translation>
    </message>
    <message>
        <source>Printer config failed to load.</source>
        <translation>打印机配置加载失败。</translation>
    </message>
    <message>
        <source>General config successfully loaded.</source>
        <translation>通用配置加载成功。</translation>
    </message>
    <message>
        <source>General config failed to load.</source>
        <translation>通用配置加载失败。</translation>
    </message>
    <message>
        <source>%1 Load successful</source>
        <translation>%1 加载成功</translation>
    </message>
    <message>
        <source>Load Brellis File ?</source>
        <translation>是否加载 Brellis 文件？</translation>
    </message>
    <message>
        <source>Copy file fail</source>
        <translation>文件复制失败</translation>
    </message>
    <message>
        <source>The file has been copied</source>
        <translation>文件已复制</translation>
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
        <translation>灰度：</translation>
    </message>
    <message>
        <source>show</source>
        <translation>显示</translation>
    </message>
</context>
<context>
    <name>MotorWidget</name>
    <message>
        <source>Range</source>
        <translation>行程</translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation>螺距</translation>
    </message>
    <message>
        <source>tranfer data</source>
        <translation>传输数据</translation>
    </message>
    <message>
        <source>Lock Rotor</source>
        <translation>堵转</translation>
    </message>
</context>
<context>
    <name>NetWorkSelectWidget</name>
    <message>
        <source>Network</source>
        <translation>网络</translation>
    </message>
    <message>
        <source>Hotspot</source>
        <translation>热点</translation>
    </message>
    <message>
        <source>Ethernet</source>
        <translation>以太网</translation>
    </message>
    <message>
        <source>State : connected
</source>
        <translation>状态：已连接
</translation>
    </message>
    <message>
        <source>State : disconnected
</source>
        <translation>状态：未连接
</translation>
    </message>
    <message>
        <source>Connection method: Insert the network cable into the network cable interface on the side of the machine.
</source>
        <translation>连接方式：将网线插入机器侧面的网线接口。
</translation>
    </message>
</context>
<context>
    <name>PlaceholderWidget</name>
    <message>
        <source>Serial Number</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>Print List</source>
        <translation>打印列表</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>打印中</translation>
    </message>
    <message>
        <source>Print Details</source>
        <translation>打印详情</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手动</translation>
    </message>
    <message>
        <source>Tray Clean</source>
        <translation>料槽清洁</translation>
    </message>
    <message>
        <source>Exposure Test</source>
        <translation>曝光测试</translation>
    </message>
    <message>
        <source>Print Info</source>
        <translation>打印信息</translation>
    </message>
    <message>
        <source>Resin Tank Film Tracking</source>
        <translation>料槽离型膜记录</translation>
    </message>
    <message>
        <source>Build Platform Leveling Guidance</source>
        <translation>打印平台调平指南</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>网络</translation>
    </message>
    <message>
        <source>Hotspot</source>
        <translation>热点</translation>
    </message>
    <message>
        <source>Functions</source>
        <translation>功能</translation>
    </message>
    <message>
        <source>System</source>
        <translation>系统</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Service</source>
        <translation>服务</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Machine Name</source>
        <translation>机器名称</translation>
    </message>
    <message>
        <source>Factory Reset</source>
        <translation>恢复出厂设置</translation>
    </message>
    <message>
        <source>Factory</source>
        <translation>工厂</translation>
    </message>
    <message>
        <source>Projection</source>
        <translation>投影</translation>
    </message>
    <message>
        <source>Gray Image</source>
        <translation>灰度图像</translation>
    </message>
    <message>
        <source>Adjust</source>
        <translation>调整</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>测试</translation>
    </message>
    <message>
        <source>Terminal</source>
        <translation>终端</translation>
    </message>
    <message>
        <source>Motor</source>
        <translation>电机</translation>
    </message>
    <message>
        <source>Lock Rotor</source>
        <translation>堵转</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>行程</translation>
    </message>
    <message>
        <source>Switch</source>
        <translation>开关</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>光源</translation>
    </message>
    <message>
        <source>Light Standard</source>
        <translation>光强标准</translation>
    </message>
    <message>
        <source>Mask Test</source>
        <translation>掩膜测试</translation>
    </message>
    <message>
        <source>Light Current</source>
        <translation>光源电流</translation>
    </message>
    <message>
        <source>Developer Settings</source>
        <translation>开发者设置</translation>
    </message>
    <message>
        <source>Layer Test</source>
        <translation>单层测试</translation>
    </message>
</context>
<context>
    <name>PopupDialog</name>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>忘记</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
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
        <translation>总计</translation>
    </message>
    <message>
        <source>Estimated Time</source>
        <translation>预计时间</translation>
    </message>
    <message>
        <source>Layer Thickness</source>
        <translation>层厚</translation>
    </message>
    <message>
        <source>Base Time</source>
        <translation>基础曝光时间</translation>
    </message>
    <message>
        <source>Attach Time</source>
        <translation>底层曝光时间</translation>
    </message>
    <message>
        <source>Attach Layer</source>
        <translation>底层层数</translation>
    </message>
    <message>
        <source>Gradual Time Layers(s)</source>
        <translation>过渡层数</translation>
    </message>
</context>
<context>
    <name>PrintWidget</name>
    <message>
        <source>Are you sure you want to pause the print job?</source>
        <translation>确定要暂停打印任务吗？</translation>
    </message>
    <message>
        <source>Are you sure you want to cancel the print job?</source>
        <translation>确定要取消打印任务吗？</translation>
    </message>
</context>
<context>
    <name>ProjectorWidget</name>
    <message>
        <source>Gray Image</source>
        <translation>灰度图像</translation>
    </message>
    <message>
        <source>GridLine</source>
        <translation>网格线</translation>
    </message>
    <message>
        <source>ABC</source>
        <translation>ABC</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>测试</translation>
    </message>
    <message>
        <source>Adjust</source>
        <translation>调整</translation>
    </message>
    <message>
        <source>Stripe</source>
        <translation>条纹</translation>
    </message>
    <message>
        <source>Midpoint</source>
        <translation>中点</translation>
    </message>
    <message>
        <source>UDisk Img</source>
        <translation>U盘图像</translation>
    </message>
    <message>
        <source>280Point</source>
        <translation>280Point</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>校准</translation>
    </message>
    <message>
        <source>correct : %1</source>
        <translation>校正：%1</translation>
    </message>
    <message>
        <source>Not uDiskTest image</source>
        <translation>不是U盘测试图像</translation>
    </message>
    <message>
        <source>File is missing %1</source>
        <translation>缺少文件 %1</translation>
    </message>
    <message>
        <source>transfering...</source>
        <translation>传输中...</translation>
    </message>
    <message>
        <source>True</source>
        <translation>是</translation>
    </message>
    <message>
        <source>False</source>
        <translation>否</translation>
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
        <translation>重置</translation>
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
        <translation>请设置料槽清洁时间，然后点击 &apos;-&gt;&apos;</translation>
    </message>
    <message>
        <source>Tray cleaning in progress</source>
        <translation>料槽清洁中</translation>
    </message>
</context>
<context>
    <name>SerialNoWidget</name>
    <message>
        <source>Machine</source>
        <translation>机器</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>The serial number must be 1 to 32 letters, digits or &apos;-&apos;.</source>
        <translation>序列号必须为1到32个字母、数字或 &apos;-&apos;。</translation>
    </message>
    <message>
        <source>Remove &apos;serial_flag&apos; file and restart</source>
        <translation>请删除 &apos;serial_flag&apos; 文件并重启</translation>
    </message>
</context>
<context>
    <name>StatusInfoWidget</name>
    <message>
        <source>Send error logs</source>
        <translation>发送错误日志</translation>
    </message>
    <message>
        <source>Do you want to send error log to Korvane?</source>
        <translation>是否将错误日志发送给 Korvane？</translation>
    </message>
</context>
<context>
    <name>SwitchWidget</name>
    <message>
        <source>Mask</source>
        <translation>掩膜</translation>
    </message>
    <message>
        <source>Project Correct</source>
        <translation>投影校正</translation>
    </message>
    <message>
        <source>Door</source>
        <translation>门</translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation>反向</translation>
    </message>
    <message>
        <source>NO Mask Image</source>
        <translation>没有掩膜图像</translation>
    </message>
    <message>
        <source>NO brellis File</source>
        <translation>没有 brellis 文件</translation>
    </message>
    <message>
        <source>No found mask Image</source>
        <translation>未找到掩膜图像</translation>
    </message>
    <message>
        <source>No found brellis File</source>
        <translation>未找到 brellis 文件</translation>
    </message>
</context>
<context>
    <name>TankDialog</name>
    <message>
        <source>Choose a tank</source>
        <translation>选择料槽</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
</context>
<context>
    <name>TankRecordWidget</name>
    <message>
        <source>Tank(%1/%2)</source>
        <translation>料槽(%1/%2)</translation>
    </message>
    <message>
        <source>Do you want to delete the tank?</source>
        <translation>是否删除该料槽？</translation>
    </message>
    <message>
        <source>Do you want to recount?</source>
        <translation>是否重新计数？</translation>
    </message>
    <message>
        <source>This operation will clear the value of [Printing layers], please confirm that the new FEP film has been replaced.</source>
        <translation>此操作将清除[打印层数]的数值，请确认已更换新的FEP离型膜。</translation>
    </message>
</context>
<context>
    <name>TerminalWidget</name>
    <message>
        <source>Stastic IP</source>
        <translation>静态 IP</translation>
    </message>
    <message>
        <source>Open sshd</source>
        <translation>打开 sshd</translation>
    </message>
    <message>
        <source>InsideNet</source>
        <translation>内网</translation>
    </message>
    <message>
        <source>OutsideNet</source>
        <translation>外网</translation>
    </message>
    <message>
        <source>Need reboot!</source>
        <translation>需要重启！</translation>
    </message>
</context>
<context>
    <name>TestWidget</name>
    <message>
        <source>InsideNet</source>
        <translation>内网</translation>
    </message>
    <message>
        <source>OutsideNet</source>
        <translation>外网</translation>
    </message>
    <message>
        <source>sound</source>
        <translation>声音</translation>
    </message>
</context>
<context>
    <name>TimedExposureWidget</name>
    <message>
        <source>Lighting up the screen</source>
        <translation>正在点亮屏幕</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完成</translation>
    </message>
</context>
<context>
    <name>UpdateWidget</name>
    <message>
        <source>Checking for updates...</source>
        <translation>正在检查更新...</translation>
    </message>
    <message>
        <source>The update check failed. Please try again later.</source>
        <translation>检查更新失败，请稍后再试。</translation>
    </message>
    <message>
        <source>No update server is set: updates come from a USB drive.</source>
        <translation>未设置更新服务器：更新通过U盘进行。</translation>
    </message>
    <message>
        <source>Installed version: %1</source>
        <translation>已安装版本：%1</translation>
    </message>
    <message>
        <source>kernel: </source>
        <translation>内核：</translation>
    </message>
    <message>
        <source>control firmware: </source>
        <translation>控制固件：</translation>
    </message>
    <message>
        <source>support libraries: </source>
        <translation>支持库：</translation>
    </message>
    <message>
        <source>firmware: </source>
        <translation>固件：</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <source>Checking USB drive for updates...</source>
        <translation>正在检查U盘中的更新...</translation>
    </message>
    <message>
        <source>You&apos;re up to date</source>
        <translation>已是最新版本</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>U Disk version:
</source>
        <translation>U盘版本：
</translation>
    </message>
    <message>
        <source>Current version is latest version.</source>
        <translation>当前版本已是最新版本。</translation>
    </message>
    <message>
        <source>Kernel file download failed</source>
        <translation>内核文件下载失败</translation>
    </message>
    <message>
        <source>Control file download failed</source>
        <translation>控制文件下载失败</translation>
    </message>
    <message>
        <source>Library file download failed</source>
        <translation>库文件下载失败</translation>
    </message>
    <message>
        <source>software file download failed</source>
        <translation>软件文件下载失败</translation>
    </message>
    <message>
        <source>Download successful.</source>
        <translation>下载成功。</translation>
    </message>
    <message>
        <source>Download error.</source>
        <translation>下载错误。</translation>
    </message>
    <message>
        <source>Loading from U disk</source>
        <translation>正在从U盘加载</translation>
    </message>
    <message>
        <source>Download file Failed!</source>
        <translation>文件下载失败！</translation>
    </message>
    <message>
        <source>Downloading kernel</source>
        <translation>正在下载内核</translation>
    </message>
    <message>
        <source>Downloading control firmware</source>
        <translation>正在下载控制固件</translation>
    </message>
    <message>
        <source>Downloading support library</source>
        <translation>正在下载支持库</translation>
    </message>
    <message>
        <source>Downloading firmware</source>
        <translation>正在下载固件</translation>
    </message>
    <message>
        <source>The latest version on the server:
</source>
        <translation>服务器上的最新版本：
</translation>
    </message>
    <message>
        <source>Firmware update in progress, please wait.</source>
        <translation>固件更新中，请稍候。</translation>
    </message>
    <message>
        <source>Update complete! Please restart the printer</source>
        <translation>更新完成！请重启打印机</translation>
    </message>
</context>
<context>
    <name>UsedTimeWidget</name>
    <message>
        <source>UV light: %1 h %2 min</source>
        <translation>紫外灯：%1 小时 %2 分钟</translation>
    </message>
    <message>
        <source>Printed layers: %1</source>
        <translation>已打印层数：%1</translation>
    </message>
    <message>
        <source>Recount ?</source>
        <translation>重新计数？</translation>
    </message>
</context>
<context>
    <name>WlanWidget</name>
    <message>
        <source>Password may only hold English letters, digits and signs</source>
        <translation>密码只能包含英文字母、数字和符号</translation>
    </message>
    <message>
        <source>Password must contain 8 to 63 characters</source>
        <translation>密码必须为8到63个字符</translation>
    </message>
    <message>
        <source>WiFi network not found</source>
        <translation>未找到 WiFi 网络</translation>
    </message>
    <message>
        <source>Show available networks</source>
        <translation>显示可用网络</translation>
    </message>
    <message>
        <source>Wifi Device Invalid</source>
        <translation>WiFi 设备无效</translation>
    </message>
    <message>
        <source>connection to %1 ?</source>
        <translation>连接到 %1？</translation>
    </message>
    <message>
        <source>Connecting to WiFi, please wait...</source>
        <translation>正在连接 WiFi，请稍候...</translation>
    </message>
    <message>
        <source>WiFi connection timed out</source>
        <translation>WiFi 连接超时</translation>
    </message>
    <message>
        <source>WiFi connection failed</source>
        <translation>WiFi 连接失败</translation>
    </message>
</context>
<context>
    <name>XYAdjustWidget</name>
    <message>
        <source>SVGX Size Adjust:</source>
        <translation>SVGX 尺寸调整：</translation>
    </message>
    <message>
        <source>Outline:</source>
        <translation>轮廓：</translation>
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
