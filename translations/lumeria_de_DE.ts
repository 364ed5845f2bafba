<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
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
</TS>
