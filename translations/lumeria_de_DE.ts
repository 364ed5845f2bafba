<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>DeveloperSettingWidget</name>
    <message>
        <source>Drop</source>
        <translation>Senken</translation>
    </message>
    <message>
        <source>Lift</source>
        <translation>Heben</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Sonstiges</translation>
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
        <translation>Test</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>lifting</source>
        <translation>hebt</translation>
    </message>
    <message>
        <source>dropping</source>
        <translation>senkt</translation>
    </message>
    <message>
        <source>done</source>
        <translation>fertig</translation>
    </message>
    <message>
        <source>stopped: the move did not end</source>
        <translation>gestoppt: Fahrt nicht beendet</translation>
    </message>
    <message>
        <source>%1 mm</source>
        <translation>%1 mm</translation>
    </message>
    <message>
        <source>Z status:</source>
        <translation>Z-Status:</translation>
    </message>
    <message>
        <source>Z pos:</source>
        <translation>Z-Pos.:</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>Export fehlgeschlagen</translation>
    </message>
    <message>
        <source>Not saved: %1 must lie within %2 and %3</source>
        <translation>Nicht gespeichert: %1 muss zwischen %2 und %3 liegen</translation>
    </message>
</context>
<context>
    <name>DiskWidget</name>
    <message>
        <source>Print List</source>
        <translation>Druckliste</translation>
    </message>
    <message>
        <source>Print History</source>
        <translation>Druckverlauf</translation>
    </message>
    <message>
        <source>USB Memory</source>
        <translation>USB-Speicher</translation>
    </message>
    <message>
        <source>Do you want to clear all files in the Print Queue?</source>
        <translation>Alle Dateien in der Druckwarteschlange löschen?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Please wait a moment</source>
        <translation>Bitte einen Moment warten</translation>
    </message>
</context>
<context>
    <name>ExposureTestWidget</name>
    <message>
        <source>Please set the time for exposure image, then click &apos;-&gt;&apos;</source>
        <translation>Belichtungszeit für das Bild einstellen, dann &apos;-&gt;&apos; tippen</translation>
    </message>
    <message>
        <source>Please set the exposure time, then click &apos;-&gt;&apos;</source>
        <translation>Belichtungszeit einstellen, dann &apos;-&gt;&apos; tippen</translation>
    </message>
    <message>
        <source>Exposure test active, please inspect LCD screen</source>
        <translation>Belichtungstest läuft, bitte LCD prüfen</translation>
    </message>
</context>
<context>
    <name>FactoryResetWidget</name>
    <message>
        <source>Factory reset</source>
        <translation>Werkseinstellungen</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Erase internal model file</source>
        <translation>Interne Modelldateien löschen</translation>
    </message>
    <message>
        <source>Erase the Wi-Fi passwords, the hotspot password, the cloud registration and the settings?</source>
        <translation>WLAN-Passwörter, Hotspot-Passwort, Cloud-Registrierung und Einstellungen löschen?</translation>
    </message>
    <message>
        <source>Erasing the Wi-Fi passwords ...</source>
        <translation>WLAN-Passwörter werden gelöscht ...</translation>
    </message>
    <message>
        <source>Restoring the default settings ...</source>
        <translation>Standardeinstellungen werden wiederhergestellt ...</translation>
    </message>
    <message>
        <source>Erasing the model files ...</source>
        <translation>Modelldateien werden gelöscht ...</translation>
    </message>
    <message>
        <source>Factory reset complete</source>
        <translation>Zurücksetzen abgeschlossen</translation>
    </message>
    <message>
        <source>Factory reset failed: files could not be written</source>
        <translation>Zurücksetzen fehlgeschlagen: Dateien nicht schreibbar</translation>
    </message>
</context>
<context>
    <name>FactoryWidget</name>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Projection</source>
        <translation>Projektion</translation>
    </message>
    <message>
        <source>ADC</source>
        <translation>ADC</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Licht</translation>
    </message>
    <message>
        <source>Switch</source>
        <translation>Schalter</translation>
    </message>
    <message>
        <source>Terminal</source>
        <translation>Terminal</translation>
    </message>
    <message>
        <source>FPGA Bin</source>
        <translation>FPGA Bin</translation>
    </message>
    <message>
        <source>upgrade FPGA</source>
        <translation>FPGA-Update</translation>
    </message>
    <message>
        <source>need %1</source>
        <translation>%1 fehlt</translation>
    </message>
    <message>
        <source>FPGA upgrade succeeded</source>
        <translation>FPGA-Update erfolgreich</translation>
    </message>
    <message>
        <source>FPGA upgrade failed (%1)</source>
        <translation>FPGA-Update fehlgeschlagen (%1)</translation>
    </message>
    <message>
        <source>LED AD: %1V; PRT AD: %2V</source>
        <translation>LED AD: %1V; PRT AD: %2V</translation>
    </message>
    <message>
        <source>Error Code [%1]</source>
        <translation>Fehlercode [%1]</translation>
    </message>
</context>
<context>
    <name>FileListWidget</name>
    <message>
        <source>Finding Model</source>
        <translation>Modelle werden gesucht</translation>
    </message>
    <message>
        <source>No Printable Model</source>
        <translation>Kein druckbares Modell</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Alle löschen</translation>
    </message>
    <message>
        <source>No print history.</source>
        <translation>Kein Druckverlauf.</translation>
    </message>
    <message>
        <source>No files in queue.
Either send new print files form Mirolab or Insert USB drive with print files.</source>
        <translation>Keine Dateien in der Warteschlange.
Neue Druckdateien aus Mirolab senden oder einen USB-Stick mit Druckdateien einstecken.</translation>
    </message>
    <message>
        <source>No file.</source>
        <translation>Keine Datei.</translation>
    </message>
    <message>
        <source>Print History(%1)</source>
        <translation>Druckverlauf(%1)</translation>
    </message>
    <message>
        <source>Print Queue(%1)</source>
        <translation>Warteschlange(%1)</translation>
    </message>
    <message>
        <source>USB Files(%1)</source>
        <translation>USB-Dateien(%1)</translation>
    </message>
    <message>
        <source>Invalid model file</source>
        <translation>Ungültige Modelldatei</translation>
    </message>
    <message>
        <source>Do you want to clear all files?</source>
        <translation>Alle Dateien löschen?</translation>
    </message>
    <message>
        <source>Can&apos;t delete directory!</source>
        <translation>Ordner kann nicht gelöscht werden!</translation>
    </message>
    <message>
        <source>Can&apos;t delete directory, enter this directory!</source>
        <translation>Ordner kann nicht gelöscht werden, bitte Ordner öffnen!</translation>
    </message>
    <message>
        <source>Delete file ?</source>
        <translation>Datei löschen?</translation>
    </message>
    <message>
        <source>USB drive not found</source>
        <translation>Kein USB-Stick gefunden</translation>
    </message>
</context>
<context>
    <name>FileViewWidget</name>
    <message>
        <source>Incompatible print file. Ensure correct printer is selected on slicing software.</source>
        <translation>Inkompatible Druckdatei. Bitte in der Slicing-Software den richtigen Drucker wählen.</translation>
    </message>
    <message>
        <source>File version not recognized. Please update firmware</source>
        <translation>Dateiversion unbekannt. Bitte Firmware aktualisieren</translation>
    </message>
    <message>
        <source>Model size out of range, whether to print ?</source>
        <translation>Modell ist zu groß. Trotzdem drucken?</translation>
    </message>
    <message>
        <source>Loading</source>
        <translation>Wird geladen</translation>
    </message>
    <message>
        <source>Insufficient memory</source>
        <translation>Nicht genug Speicher</translation>
    </message>
    <message>
        <source>Failed to load file</source>
        <translation>Datei konnte nicht geladen werden</translation>
    </message>
    <message>
        <source>Delete file ?</source>
        <translation>Datei löschen?</translation>
    </message>
    <message>
        <source>USB drive not found</source>
        <translation>Kein USB-Stick gefunden</translation>
    </message>
    <message>
        <source>File name already exists, new name with suffix &quot;%1&quot;</source>
        <translation>Dateiname existiert bereits, neuer Name mit Endung „%1“</translation>
    </message>
    <message>
        <source>File copy error</source>
        <translation>Fehler beim Kopieren</translation>
    </message>
    <message>
        <source>The file has been copied</source>
        <translation>Die Datei wurde kopiert</translation>
    </message>
</context>
<context>
    <name>FunctionWidget</name>
    <message>
        <source>Door</source>
        <translation>Tür</translation>
    </message>
    <message>
        <source>Auto feed</source>
        <translation>Autom. Zufuhr</translation>
    </message>
    <message>
        <source>Box detect</source>
        <translation>Box-Erkennung</translation>
    </message>
    <message>
        <source>Resin detect</source>
        <translation>Harz-Erkennung</translation>
    </message>
    <message>
        <source>Resin tips</source>
        <translation>Harz-Hinweise</translation>
    </message>
</context>
<context>
    <name>GuidanceWidget</name>
    <message>
        <source>Please scan the QR code for the Guidance</source>
        <translation>Für die Anleitung bitte den QR-Code scannen</translation>
    </message>
</context>
<context>
    <name>HotspotWidget</name>
    <message>
        <source>Hotspot name is empty</source>
        <translation>Hotspot-Name ist leer</translation>
    </message>
    <message>
        <source>Hotspot name is greater than 16</source>
        <translation>Hotspot-Name hat mehr als 16 Zeichen</translation>
    </message>
    <message>
        <source>Hotspot name may only hold English letters, digits and signs</source>
        <translation>Der Hotspot-Name darf nur englische Buchstaben, Ziffern und Zeichen enthalten</translation>
    </message>
    <message>
        <source>Password is less than 8</source>
        <translation>Passwort hat weniger als 8 Zeichen</translation>
    </message>
    <message>
        <source>Password is greater than 63</source>
        <translation>Passwort hat mehr als 63 Zeichen</translation>
    </message>
    <message>
        <source>Password may only hold English letters, digits and signs</source>
        <translation>Das Passwort darf nur englische Buchstaben, Ziffern und Zeichen enthalten</translation>
    </message>
    <message>
        <source>Hotspot name required</source>
        <translation>Hotspot-Name erforderlich</translation>
    </message>
    <message>
        <source>Hotspot name must be less than 16 characters</source>
        <translation>Der Hotspot-Name muss kürzer als 16 Zeichen sein</translation>
    </message>
    <message>
        <source>Password must contain more than 8 characters</source>
        <translation>Das Passwort muss mehr als 8 Zeichen haben</translation>
    </message>
    <message>
        <source>Password must contain at most 63 characters</source>
        <translation>Das Passwort darf höchstens 63 Zeichen haben</translation>
    </message>
    <message>
        <source>Hotspot</source>
        <translation>Hotspot</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Hotspot on, please wait ...</source>
        <translation>Hotspot wird gestartet, bitte warten ...</translation>
    </message>
    <message>
        <source>Hotspot start timeout</source>
        <translation>Zeitüberschreitung beim Hotspot-Start</translation>
    </message>
    <message>
        <source>Hotspot start failed</source>
        <translation>Hotspot-Start fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>InputWidget</name>
    <message>
        <source>Please enter a new name...</source>
        <translation>Bitte neuen Namen eingeben...</translation>
    </message>
    <message>
        <source>The name is already in use.
 Please enter another name.</source>
        <translation>Der Name ist bereits vergeben.
 Bitte einen anderen Namen eingeben.</translation>
    </message>
</context>
<context>
    <name>InsideFileTestWidget</name>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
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
        <translation>Sprache konnte nicht geändert werden.</translation>
    </message>
</context>
<context>
    <name>LightCurrentWidget</name>
    <message>
        <source>Lighting up the screen</source>
        <translation>Bildschirm wird beleuchtet</translation>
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
        <translation>Einheit</translation>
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
        <translation>Tastgrad</translation>
    </message>
</context>
<context>
    <name>LightStdWidget</name>
    <message>
        <source>sampling interval:</source>
        <translation>Abtastintervall:</translation>
    </message>
    <message>
        <source>Del Data</source>
        <translation>Daten löschen</translation>
    </message>
    <message>
        <source>Save Data</source>
        <translation>Daten speichern</translation>
    </message>
    <message>
        <source>Close UVLight</source>
        <translation>UV-Licht aus</translation>
    </message>
    <message>
        <source>Open UVLight</source>
        <translation>UV-Licht an</translation>
    </message>
    <message>
        <source>Delete the light calibration table?</source>
        <translation>Lichtkalibriertabelle löschen?</translation>
    </message>
    <message>
        <source>show 255 gray Image</source>
        <translation>Graubild 255 anzeigen</translation>
    </message>
</context>
<context>
    <name>LockRotorWidget</name>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Lock rotor time</source>
        <translation>Blockierzeit</translation>
    </message>
    <message>
        <source>%1 H</source>
        <translation>%1 h</translation>
    </message>
</context>
<context>
    <name>MachineInfoWidget</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
</context>
<context>
    <name>MachineNameWidget</name>
    <message>
        <source>Enter a new name:</source>
        <translation>Neuen Namen eingeben:</translation>
    </message>
</context>
<context>
    <name>MainSetting</name>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Service</source>
        <translation>Service</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Machine Name</source>
        <translation>Gerätename</translation>
    </message>
    <message>
        <source>No network or udisk was detected</source>
        <translation>Kein Netzwerk und kein USB-Stick gefunden</translation>
    </message>
    <message>
        <source>USB drive not found</source>
        <translation>Kein USB-Stick gefunden</translation>
    </message>
    <message>
        <source>Cloud</source>
        <translation>Cloud</translation>
    </message>
</context>
<context>
    <name>MainTooling</name>
    <message>
        <source>Exposure Test</source>
        <translation>Belichtungstest</translation>
    </message>
    <message>
        <source>Resin Tank Film Tracking</source>
        <translation>Harzwannen-Folienzähler</translation>
    </message>
    <message>
        <source>Build Platform Leveling Guidance</source>
        <translation>Anleitung zum Nivellieren der Plattform</translation>
    </message>
</context>
<context>
    <name>MainWidget</name>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manuell</translation>
    </message>
    <message>
        <source>Tray Clean</source>
        <translation>Reinigung</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Werkzeuge</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Netzwerk</translation>
    </message>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Factory</source>
        <translation>Werk</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>File transfer failed. Please checkthe reason and try again.</source>
        <translation>Dateiübertragung fehlgeschlagen. Bitte Ursache prüfen und erneut versuchen.</translation>
    </message>
    <message>
        <source>Firmware update failed, current version is [%1]</source>
        <translation>Firmware-Update fehlgeschlagen, aktuelle Version [%1]</translation>
    </message>
    <message>
        <source>OEM firmware upgrade failed</source>
        <translation>OEM-Firmware-Update fehlgeschlagen</translation>
    </message>
    <message>
        <source>Storage fault: %1</source>
        <translation>Speicherfehler: %1</translation>
    </message>
    <message>
        <source>Error Code [%1]</source>
        <translation>Fehlercode [%1]</translation>
    </message>
    <message>
        <source>Print complete</source>
        <translation>Druck fertig</translation>
    </message>
    <message>
        <source>Print canceled</source>
        <translation>Druck abgebrochen</translation>
    </message>
    <message>
        <source>Print Error Code %1<byte value="xd"/>You can send error logs to report the problem.</source>
        <translation>Druckfehlercode %1<byte value="xd"/>Sie können die Fehlerprotokolle senden, um das Problem zu melden.</translation>
    </message>
    <message>
        <source>Resin tank film life remaning: 50%. We recommendinspecting the film before your next print.</source>
        <translation>Restlebensdauer der Wannenfolie: 50 %. Bitte die Folie vor dem nächsten Druck prüfen.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Resin tank film life remaning: 25%. We recommenoinspecting the film before your next print.</source>
        <translation>Restlebensdauer der Wannenfolie: 25 %. Bitte die Folie vor dem nächsten Druck prüfen.</translation>
    </message>
    <message>
        <source>Resin tank film has reached total printed layers. To ensure print accuracy, we suggest replacing the film and resetting the layer count to zero.</source>
        <translation>Die Wannenfolie hat die Gesamtzahl der Druckschichten erreicht. Für genaue Drucke die Folie ersetzen und den Zähler auf null setzen.</translation>
    </message>
    <message>
        <source>Ignore&amp;Continue</source>
        <translation>Ignorieren</translation>
    </message>
    <message>
        <source>Reset to 0</source>
        <translation>Auf 0 setzen</translation>
    </message>
    <message>
        <source>Send error logs</source>
        <translation>Fehlerprotokolle senden</translation>
    </message>
    <message>
        <source>Error log mail is not set up.</source>
        <translation>Der Versand der Fehlerprotokolle ist nicht eingerichtet.</translation>
    </message>
    <message>
        <source>Error logs sending failed.</source>
        <translation>Senden der Fehlerprotokolle fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The cover is Opend!</source>
        <translation>Die Abdeckung ist offen!</translation>
    </message>
    <message>
        <source>Transfering file, please waiting.</source>
        <translation>Datei wird übertragen, bitte warten.</translation>
    </message>
    <message>
        <source>Connecting to the cloud failed.</source>
        <translation>Verbindung zur Cloud fehlgeschlagen.</translation>
    </message>
    <message>
        <source>kernel,</source>
        <translation>Kernel,</translation>
    </message>
    <message>
        <source>control firmware,</source>
        <translation>Steuerungsfirmware,</translation>
    </message>
    <message>
        <source>support libraries,</source>
        <translation>Bibliotheken,</translation>
    </message>
    <message>
        <source>firmware,</source>
        <translation>Firmware,</translation>
    </message>
    <message>
        <source>] update available, would you like to install now? </source>
        <translation>] Update verfügbar. Jetzt installieren? </translation>
    </message>
    <message>
        <source>Ethernet connection timed out</source>
        <translation>Zeitüberschreitung der Ethernet-Verbindung</translation>
    </message>
    <message>
        <source>Ethernet connection error</source>
        <translation>Fehler der Ethernet-Verbindung</translation>
    </message>
    <message>
        <source>Printing parameter successfully loaded.</source>
        <translation>Druckparameter erfolgreich geladen.</translation>
    </message>
    <message>
        <source>Printing parameter failed to load.</source>
        <translation>Druckparameter konnten nicht geladen werden.</translation>
    </message>
    <message>
        <source>Printer config successfully loaded.</source>
        <translation>Druckerkonfiguration erfolgreich geladen.</translation>
    </message>
    <message>
        <source>Printer config failed to load.</source>
        <translation>Druckerkonfiguration konnte nicht geladen werden.</translation>
    </message>
    <message>
        <source>General config successfully loaded.</source>
        <translation>Allgemeine Konfiguration erfolgreich geladen.</translation>
    </message>
    <message>
        <source>General config failed to load.</source>
        <translation>Allgemeine Konfiguration konnte nicht geladen werden.</translation>
    </message>
    <message>
        <source>%1 Load successful</source>
        <translation>%1 erfolgreich geladen</translation>
    </message>
    <message>
        <source>Load Brellis File ?</source>
        <translation>Brellis-Datei laden?</translation>
    </message>
    <message>
        <source>Copy file fail</source>
        <translation>Kopieren fehlgeschlagen</translation>
    </message>
    <message>
        <source>The file has been copied</source>
        <translation>Die Datei wurde kopiert</translation>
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
        <translation>Grau:</translation>
    </message>
    <message>
        <source>show</source>
        <translation>Zeigen</translation>
    </message>
</context>
<context>
    <name>MotorWidget</name>
    <message>
        <source>Range</source>
        <translation>Bereich</translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation>Steigung</translation>
    </message>
    <message>
        <source>tranfer data</source>
        <translation>Daten übertragen</translation>
    </message>
    <message>
        <source>Lock Rotor</source>
        <translation>Blockierung</translation>
    </message>
</context>
<context>
    <name>NetWorkSelectWidget</name>
    <message>
        <source>Network</source>
        <translation>Netzwerk</translation>
    </message>
    <message>
        <source>Hotspot</source>
        <translation>Hotspot</translation>
    </message>
    <message>
        <source>Ethernet</source>
        <translation>Ethernet</translation>
    </message>
    <message>
        <source>State : connected
</source>
        <translation>Status: verbunden
</translation>
    </message>
    <message>
        <source>State : disconnected
</source>
        <translation>Status: getrennt
</translation>
    </message>
    <message>
        <source>Connection method: Insert the network cable into the network cable interface on the side of the machine.
</source>
        <translation>Anschluss: Das Netzwerkkabel in die Netzwerkbuchse an der Seite des Geräts stecken.
</translation>
    </message>
</context>
<context>
    <name>PlaceholderWidget</name>
    <message>
        <source>Serial Number</source>
        <translation>Seriennummer</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Print List</source>
        <translation>Druckliste</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Druckt</translation>
    </message>
    <message>
        <source>Print Details</source>
        <translation>Druckdetails</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Werkzeuge</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manuell</translation>
    </message>
    <message>
        <source>Tray Clean</source>
        <translation>Reinigung</translation>
    </message>
    <message>
        <source>Exposure Test</source>
        <translation>Belichtungstest</translation>
    </message>
    <message>
        <source>Print Info</source>
        <translation>Druckinfo</translation>
    </message>
    <message>
        <source>Resin Tank Film Tracking</source>
        <translation>Harzwannen-Folienzähler</translation>
    </message>
    <message>
        <source>Build Platform Leveling Guidance</source>
        <translation>Anleitung zum Nivellieren der Plattform</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Netzwerk</translation>
    </message>
    <message>
        <source>Hotspot</source>
        <translation>Hotspot</translation>
    </message>
    <message>
        <source>Functions</source>
        <translation>Funktionen</translation>
    </message>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Service</source>
        <translation>Service</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Machine Name</source>
        <translation>Gerätename</translation>
    </message>
    <message>
        <source>Factory Reset</source>
        <translation>Werkseinstellungen</translation>
    </message>
    <message>
        <source>Factory</source>
        <translation>Werk</translation>
    </message>
    <message>
        <source>Projection</source>
        <translation>Projektion</translation>
    </message>
    <message>
        <source>Gray Image</source>
        <translation>Graubild</translation>
    </message>
    <message>
        <source>Adjust</source>
        <translation>Justieren</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Terminal</source>
        <translation>Terminal</translation>
    </message>
    <message>
        <source>Motor</source>
        <translation>Motor</translation>
    </message>
    <message>
        <source>Lock Rotor</source>
        <translation>Blockierung</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Bereich</translation>
    </message>
    <message>
        <source>Switch</source>
        <translation>Schalter</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Licht</translation>
    </message>
    <message>
        <source>Light Standard</source>
        <translation>Lichtstandard</translation>
    </message>
    <message>
        <source>Mask Test</source>
        <translation>Maskentest</translation>
    </message>
    <message>
        <source>Light Current</source>
        <translation>Lichtstrom</translation>
    </message>
    <message>
        <source>Developer Settings</source>
        <translation>Entwickler</translation>
    </message>
    <message>
        <source>Layer Test</source>
        <translation>Schichttest</translation>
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
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>Vergessen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimieren</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>PrintDetail</name>
    <message>
        <source>Total</source>
        <translation>Gesamt</translation>
    </message>
    <message>
        <source>Estimated Time</source>
        <translation>Geschätzte Zeit</translation>
    </message>
    <message>
        <source>Layer Thickness</source>
        <translation>Schichtdicke</translation>
    </message>
    <message>
        <source>Base Time</source>
        <translation>Basiszeit</translation>
    </message>
    <message>
        <source>Attach Time</source>
        <translation>Haftzeit</translation>
    </message>
    <message>
        <source>Attach Layer</source>
        <translation>Haftschichten</translation>
    </message>
    <message>
        <source>Gradual Time Layers(s)</source>
        <translation>Übergangsschichten</translation>
    </message>
</context>
<context>
    <name>PrintWidget</name>
    <message>
        <source>Are you sure you want to pause the print job?</source>
        <translation>Druckauftrag wirklich anhalten?</translation>
    </message>
    <message>
        <source>Are you sure you want to cancel the print job?</source>
        <translation>Druckauftrag wirklich abbrechen?</translation>
    </message>
</context>
<context>
    <name>ProjectorWidget</name>
    <message>
        <source>Gray Image</source>
        <translation>Graubild</translation>
    </message>
    <message>
        <source>GridLine</source>
        <translation>Gitterlinien</translation>
    </message>
    <message>
        <source>ABC</source>
        <translation>ABC</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>An</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Adjust</source>
        <translation>Justieren</translation>
    </message>
    <message>
        <source>Stripe</source>
        <translation>Streifen</translation>
    </message>
    <message>
        <source>Midpoint</source>
        <translation>Mittelpunkt</translation>
    </message>
    <message>
        <source>UDisk Img</source>
        <translation>USB-Bild</translation>
    </message>
    <message>
        <source>280Point</source>
        <translation>280Point</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Kalibrierung</translation>
    </message>
    <message>
        <source>correct : %1</source>
        <translation>Korrektur: %1</translation>
    </message>
    <message>
        <source>Not uDiskTest image</source>
        <translation>Kein USB-Testbild</translation>
    </message>
    <message>
        <source>File is missing %1</source>
        <translation>Datei %1 fehlt</translation>
    </message>
    <message>
        <source>transfering...</source>
        <translation>Übertragung...</translation>
    </message>
    <message>
        <source>True</source>
        <translation>Wahr</translation>
    </message>
    <message>
        <source>False</source>
        <translation>Falsch</translation>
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
        <translation>Zurücksetzen</translation>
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
        <translation>Reinigungszeit einstellen, dann &apos;-&gt;&apos; tippen</translation>
    </message>
    <message>
        <source>Tray cleaning in progress</source>
        <translation>Wannenreinigung läuft</translation>
    </message>
</context>
<context>
    <name>SerialNoWidget</name>
    <message>
        <source>Machine</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>The serial number must be 1 to 32 letters, digits or &apos;-&apos;.</source>
        <translation>Die Seriennummer muss aus 1 bis 32 Buchstaben, Ziffern oder &apos;-&apos; bestehen.</translation>
    </message>
    <message>
        <source>Remove &apos;serial_flag&apos; file and restart</source>
        <translation>Datei &apos;serial_flag&apos; entfernen und neu starten</translation>
    </message>
</context>
<context>
    <name>StatusInfoWidget</name>
    <message>
        <source>Send error logs</source>
        <translation>Fehlerprotokolle senden</translation>
    </message>
    <message>
        <source>Do you want to send error log to Korvane?</source>
        <translation>Fehlerprotokoll an Korvane senden?</translation>
    </message>
</context>
<context>
    <name>SwitchWidget</name>
    <message>
        <source>Mask</source>
        <translation>Maske</translation>
    </message>
    <message>
        <source>Project Correct</source>
        <translation>Projektionskorrektur</translation>
    </message>
    <message>
        <source>Door</source>
        <translation>Tür</translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation>Umkehren</translation>
    </message>
    <message>
        <source>NO Mask Image</source>
        <translation>Kein Maskenbild</translation>
    </message>
    <message>
        <source>NO brellis File</source>
        <translation>Keine Brellis-Datei</translation>
    </message>
    <message>
        <source>No found mask Image</source>
        <translation>Maskenbild nicht gefunden</translation>
    </message>
    <message>
        <source>No found brellis File</source>
        <translation>Brellis-Datei nicht gefunden</translation>
    </message>
</context>
<context>
    <name>TankDialog</name>
    <message>
        <source>Choose a tank</source>
        <translation>Wanne wählen</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
</context>
<context>
    <name>TankRecordWidget</name>
    <message>
        <source>Tank(%1/%2)</source>
        <translation>Wanne(%1/%2)</translation>
    </message>
    <message>
        <source>Do you want to delete the tank?</source>
        <translation>Wanne löschen?</translation>
    </message>
    <message>
        <source>Do you want to recount?</source>
        <translation>Zähler zurücksetzen?</translation>
    </message>
    <message>
        <source>This operation will clear the value of [Printing layers], please confirm that the new FEP film has been replaced.</source>
        <translation>Dies setzt [Druckschichten] auf null. Bitte bestätigen, dass die neue FEP-Folie eingesetzt ist.</translation>
    </message>
</context>
<context>
    <name>TerminalWidget</name>
    <message>
        <source>Stastic IP</source>
        <translation>Statische IP</translation>
    </message>
    <message>
        <source>Open sshd</source>
        <translation>sshd starten</translation>
    </message>
    <message>
        <source>InsideNet</source>
        <translation>Internes Netz</translation>
    </message>
    <message>
        <source>OutsideNet</source>
        <translation>Externes Netz</translation>
    </message>
    <message>
        <source>Need reboot!</source>
        <translation>Neustart nötig!</translation>
    </message>
</context>
<context>
    <name>TestWidget</name>
    <message>
        <source>InsideNet</source>
        <translation>Internes Netz</translation>
    </message>
    <message>
        <source>OutsideNet</source>
        <translation>Externes Netz</translation>
    </message>
    <message>
        <source>sound</source>
        <translation>Ton</translation>
    </message>
</context>
<context>
    <name>TimedExposureWidget</name>
    <message>
        <source>Lighting up the screen</source>
        <translation>Bildschirm wird beleuchtet</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
</context>
<context>
    <name>UpdateWidget</name>
    <message>
        <source>Checking for updates...</source>
        <translation>Suche nach Updates...</translation>
    </message>
    <message>
        <source>The update check failed. Please try again later.</source>
        <translation>Die Suche nach Updates ist fehlgeschlagen. Bitte später erneut versuchen.</translation>
    </message>
    <message>
        <source>No update server is set: updates come from a USB drive.</source>
        <translation>Kein Update-Server eingestellt: Updates kommen von einem USB-Laufwerk.</translation>
    </message>
    <message>
        <source>Installed version: %1</source>
        <translation>Installierte Version: %1</translation>
    </message>
    <message>
        <source>kernel: </source>
        <translation>Kernel: </translation>
    </message>
    <message>
        <source>control firmware: </source>
        <translation>Steuerungsfirmware: </translation>
    </message>
    <message>
        <source>support libraries: </source>
        <translation>Bibliotheken: </translation>
    </message>
    <message>
        <source>firmware: </source>
        <translation>Firmware: </translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Nach Updates suchen</translation>
    </message>
    <message>
        <source>Checking USB drive for updates...</source>
        <translation>USB-Stick wird nach Updates durchsucht...</translation>
    </message>
    <message>
        <source>You&apos;re up to date</source>
        <translation>Alles ist aktuell</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>U Disk version:
</source>
        <translation>Version auf dem USB-Stick:
</translation>
    </message>
    <message>
        <source>Current version is latest version.</source>
        <translation>Die aktuelle Version ist die neueste.</translation>
    </message>
    <message>
        <source>Kernel file download failed</source>
        <translation>Laden der Kernel-Datei fehlgeschlagen</translation>
    </message>
    <message>
        <source>Control file download failed</source>
        <translation>Laden der Steuerungsdatei fehlgeschlagen</translation>
    </message>
    <message>
        <source>Library file download failed</source>
        <translation>Laden der Bibliotheksdatei fehlgeschlagen</translation>
    </message>
    <message>
        <source>software file download failed</source>
        <translation>Laden der Software-Datei fehlgeschlagen</translation>
    </message>
    <message>
        <source>Download successful.</source>
        <translation>Erfolgreich geladen.</translation>
    </message>
    <message>
        <source>Download error.</source>
        <translation>Fehler beim Laden.</translation>
    </message>
    <message>
        <source>Loading from U disk</source>
        <translation>Wird vom USB-Stick geladen</translation>
    </message>
    <message>
        <source>Download file Failed!</source>
        <translation>Laden der Datei fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Downloading kernel</source>
        <translation>Kernel wird geladen</translation>
    </message>
    <message>
        <source>Downloading control firmware</source>
        <translation>Steuerungsfirmware wird geladen</translation>
    </message>
    <message>
        <source>Downloading support library</source>
        <translation>Bibliotheken werden geladen</translation>
    </message>
    <message>
        <source>Downloading firmware</source>
        <translation>Firmware wird geladen</translation>
    </message>
    <message>
        <source>The latest version on the server:
</source>
        <translation>Neueste Version auf dem Server:
</translation>
    </message>
    <message>
        <source>Firmware update in progress, please wait.</source>
        <translation>Firmware wird aktualisiert, bitte warten.</translation>
    </message>
    <message>
        <source>Update complete! Please restart the printer</source>
        <translation>Update abgeschlossen! Bitte Drucker neu starten</translation>
    </message>
</context>
<context>
    <name>UsedTimeWidget</name>
    <message>
        <source>UV light: %1 h %2 min</source>
        <translation>UV-Licht: %1 h %2 min</translation>
    </message>
    <message>
        <source>Printed layers: %1</source>
        <translation>Gedruckte Schichten: %1</translation>
    </message>
    <message>
        <source>Recount ?</source>
        <translation>Zähler zurücksetzen?</translation>
    </message>
</context>
<context>
    <name>WlanWidget</name>
    <message>
        <source>Password may only hold English letters, digits and signs</source>
        <translation>Das Passwort darf nur englische Buchstaben, Ziffern und Zeichen enthalten</translation>
    </message>
    <message>
        <source>Password must contain 8 to 63 characters</source>
        <translation>Das Passwort muss 8 bis 63 Zeichen enthalten</translation>
    </message>
    <message>
        <source>WiFi network not found</source>
        <translation>WLAN-Netz nicht gefunden</translation>
    </message>
    <message>
        <source>Show available networks</source>
        <translation>Verfügbare Netzwerke zeigen</translation>
    </message>
    <message>
        <source>Wifi Device Invalid</source>
        <translation>WLAN-Gerät ungültig</translation>
    </message>
    <message>
        <source>connection to %1 ?</source>
        <translation>Mit %1 verbinden?</translation>
    </message>
    <message>
        <source>Connecting to WiFi, please wait...</source>
        <translation>WLAN wird verbunden, bitte warten...</translation>
    </message>
    <message>
        <source>WiFi connection timed out</source>
        <translation>Zeitüberschreitung der WLAN-Verbindung</translation>
    </message>
    <message>
        <source>WiFi connection failed</source>
        <translation>WLAN-Verbindung fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>XYAdjustWidget</name>
    <message>
        <source>SVGX Size Adjust:</source>
        <translation>SVGX-Größe anpassen:</translation>
    </message>
    <message>
        <source>Outline:</source>
        <translation>Kontur:</translation>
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
        <translation>µm</translation>
    </message>
</context>
</TS>
