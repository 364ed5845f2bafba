<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>DeveloperSettingWidget</name>
    <message>
        <source>Drop</source>
        <translation>Discesa</translation>
    </message>
    <message>
        <source>Lift</source>
        <translation>Salita</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Altro</translation>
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
        <translation>Esporta</translation>
    </message>
    <message>
        <source>lifting</source>
        <translation>in salita</translation>
    </message>
    <message>
        <source>dropping</source>
        <translation>in discesa</translation>
    </message>
    <message>
        <source>done</source>
        <translation>fatto</translation>
    </message>
    <message>
        <source>stopped: the move did not end</source>
        <translation>fermo: il movimento non è terminato</translation>
    </message>
    <message>
        <source>%1 mm</source>
        <translation>%1 mm</translation>
    </message>
    <message>
        <source>Z status:</source>
        <translation>Stato Z:</translation>
    </message>
    <message>
        <source>Z pos:</source>
        <translation>Pos. Z:</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>Esportazione non riuscita</translation>
    </message>
    <message>
        <source>Not saved: %1 must lie within %2 and %3</source>
        <translation>Non salvato: %1 deve essere compreso tra %2 e %3</translation>
    </message>
</context>
<context>
    <name>DiskWidget</name>
    <message>
        <source>Print List</source>
        <translation>Lista di stampa</translation>
    </message>
    <message>
        <source>Print History</source>
        <translation>Cronologia</translation>
    </message>
    <message>
        <source>USB Memory</source>
        <translation>Memoria USB</translation>
    </message>
    <message>
        <source>Do you want to clear all files in the Print Queue?</source>
        <translation>Eliminare tutti i file dalla coda di stampa?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sì</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Please wait a moment</source>
        <translation>Attendere un momento</translation>
    </message>
</context>
<context>
    <name>ExposureTestWidget</name>
    <message>
        <source>Please set the time for exposure image, then click &apos;-&gt;&apos;</source>
        <translation>Impostare il tempo dell&apos;immagine di esposizione, poi toccare &apos;-&gt;&apos;</translation>
    </message>
    <message>
        <source>Please set the exposure time, then click &apos;-&gt;&apos;</source>
        <translation>Impostare il tempo di esposizione, poi toccare &apos;-&gt;&apos;</translation>
    </message>
    <message>
        <source>Exposure test active, please inspect LCD screen</source>
        <translation>Test di esposizione attivo, controllare lo schermo LCD</translation>
    </message>
</context>
<context>
    <name>FactoryResetWidget</name>
    <message>
        <source>Factory reset</source>
        <translation>Ripristino</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Azzera</translation>
    </message>
    <message>
        <source>Erase internal model file</source>
        <translation>Cancella i modelli interni</translation>
    </message>
    <message>
        <source>Erase the Wi-Fi passwords, the hotspot password, the cloud registration and the settings?</source>
        <translation>Cancellare le password Wi-Fi, la password dell&apos;hotspot, la registrazione cloud e le impostazioni?</translation>
    </message>
    <message>
        <source>Erasing the Wi-Fi passwords ...</source>
        <translation>Cancellazione delle password Wi-Fi ...</translation>
    </message>
    <message>
        <source>Restoring the default settings ...</source>
        <translation>Ripristino delle impostazioni predefinite ...</translation>
    </message>
    <message>
        <source>Erasing the model files ...</source>
        <translation>Cancellazione dei file modello ...</translation>
    </message>
    <message>
        <source>Factory reset complete</source>
        <translation>Ripristino di fabbrica completato</translation>
    </message>
    <message>
        <source>Factory reset failed: files could not be written</source>
        <translation>Ripristino non riuscito: file non scrivibili</translation>
    </message>
</context>
<context>
    <name>FactoryWidget</name>
    <message>
        <source>Time</source>
        <translation>Ora</translation>
    </message>
    <message>
        <source>Projection</source>
        <translation>Proiezione</translation>
    </message>
    <message>
        <source>ADC</source>
        <translation>ADC</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Luce</translation>
    </message>
    <message>
        <source>Switch</source>
        <translation>Interruttore</translation>
    </message>
    <message>
        <source>Terminal</source>
        <translation>Terminale</translation>
    </message>
    <message>
        <source>FPGA Bin</source>
        <translation>FPGA Bin</translation>
    </message>
    <message>
        <source>upgrade FPGA</source>
        <translation>Aggiornamento FPGA</translation>
    </message>
    <message>
        <source>need %1</source>
        <translation>manca %1</translation>
    </message>
    <message>
        <source>FPGA upgrade succeeded</source>
        <translation>FPGA aggiornata</translation>
    </message>
    <message>
        <source>FPGA upgrade failed (%1)</source>
        <translation>Aggiornamento FPGA non riuscito (%1)</translation>
    </message>
    <message>
        <source>LED AD: %1V; PRT AD: %2V</source>
        <translation>LED AD: %1V; PRT AD: %2V</translation>
    </message>
    <message>
        <source>Error Code [%1]</source>
        <translation>Codice di errore [%1]</translation>
    </message>
</context>
<context>
    <name>FileListWidget</name>
    <message>
        <source>Finding Model</source>
        <translation>Ricerca modelli</translation>
    </message>
    <message>
        <source>No Printable Model</source>
        <translation>Nessun modello stampabile</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Cancella tutto</translation>
    </message>
    <message>
        <source>No print history.</source>
        <translation>Nessuna cronologia di stampa.</translation>
    </message>
    <message>
        <source>No files in queue.
Either send new print files form Mirolab or Insert USB drive with print files.</source>
        <translation>Nessun file in coda.
Inviare nuovi file di stampa da Mirolab o inserire una chiavetta USB con file di stampa.</translation>
    </message>
    <message>
        <source>No file.</source>
        <translation>Nessun file.</translation>
    </message>
    <message>
        <source>Print History(%1)</source>
        <translation>Cronologia(%1)</translation>
    </message>
    <message>
        <source>Print Queue(%1)</source>
        <translation>Coda(%1)</translation>
    </message>
    <message>
        <source>USB Files(%1)</source>
        <translation>File USB(%1)</translation>
    </message>
    <message>
        <source>Invalid model file</source>
        <translation>File del modello non valido</translation>
    </message>
    <message>
        <source>Do you want to clear all files?</source>
        <translation>Eliminare tutti i file?</translation>
    </message>
    <message>
        <source>Can&apos;t delete directory!</source>
        <translation>Impossibile eliminare la cartella!</translation>
    </message>
    <message>
        <source>Can&apos;t delete directory, enter this directory!</source>
        <translation>Impossibile eliminare la cartella, aprirla!</translation>
    </message>
    <message>
        <source>Delete file ?</source>
        <translation>Eliminare il file?</translation>
    </message>
    <message>
        <source>USB drive not found</source>
        <translation>Chiavetta USB non trovata</translation>
    </message>
</context>
<context>
    <name>FileViewWidget</name>
    <message>
        <source>Incompatible print file. Ensure correct printer is selected on slicing software.</source>
        <translation>File di stampa incompatibile. Verificare che nel software di slicing sia scelta la stampante corretta.</translation>
    </message>
    <message>
        <source>File version not recognized. Please update firmware</source>
        <translation>Versione del file non riconosciuta. Aggiornare il firmware</translation>
    </message>
    <message>
        <source>Model size out of range, whether to print ?</source>
        <translation>Modello fuori area. Stampare comunque?</translation>
    </message>
    <message>
        <source>Loading</source>
        <translation>Caricamento</translation>
    </message>
    <message>
        <source>Insufficient memory</source>
        <translation>Memoria insufficiente</translation>
    </message>
    <message>
        <source>Failed to load file</source>
        <translation>Impossibile caricare il file</translation>
    </message>
    <message>
        <source>Delete file ?</source>
        <translation>Eliminare il file?</translation>
    </message>
    <message>
        <source>USB drive not found</source>
        <translation>Chiavetta USB non trovata</translation>
    </message>
    <message>
        <source>File name already exists, new name with suffix &quot;%1&quot;</source>
        <translation>Il nome esiste già; il nuovo avrà il suffisso &quot;%1&quot;</translation>
    </message>
    <message>
        <source>File copy error</source>
        <translation>Errore di copia del file</translation>
    </message>
    <message>
        <source>The file has been copied</source>
        <translation>Il file è stato copiato</translation>
    </message>
</context>
<context>
    <name>FunctionWidget</name>
    <message>
        <source>Door</source>
        <translation>Sportello</translation>
    </message>
    <message>
        <source>Auto feed</source>
        <translation>Alimentazione auto</translation>
    </message>
    <message>
        <source>Box detect</source>
        <translation>Rilevamento box</translation>
    </message>
    <message>
        <source>Resin detect</source>
        <translation>Rilevamento resina</translation>
    </message>
    <message>
        <source>Resin tips</source>
        <translation>Avvisi resina</translation>
    </message>
</context>
<context>
    <name>GuidanceWidget</name>
    <message>
        <source>Please scan the QR code for the Guidance</source>
        <translation>Scansionare il codice QR per la guida</translation>
    </message>
</context>
<context>
    <name>HotspotWidget</name>
    <message>
        <source>Hotspot name is empty</source>
        <translation>Il nome dell&apos;hotspot è vuoto</translation>
    </message>
    <message>
        <source>Hotspot name is greater than 16</source>
        <translation>Il nome supera i 16 caratteri</translation>
    </message>
    <message>
        <source>Hotspot name may only hold English letters, digits and signs</source>
        <translation>Il nome può contenere solo lettere inglesi, cifre e segni</translation>
    </message>
    <message>
        <source>Password is less than 8</source>
        <translation>La password ha meno di 8 caratteri</translation>
    </message>
    <message>
        <source>Password is greater than 63</source>
        <translation>La password supera i 63 caratteri</translation>
    </message>
    <message>
        <source>Password may only hold English letters, digits and signs</source>
        <translation>La password può contenere solo lettere inglesi, cifre e segni</translation>
    </message>
    <message>
        <source>Hotspot name required</source>
        <translation>Nome dell&apos;hotspot obbligatorio</translation>
    </message>
    <message>
        <source>Hotspot name must be less than 16 characters</source>
        <translation>Il nome deve avere meno di 16 caratteri</translation>
    </message>
    <message>
        <source>Password must contain more than 8 characters</source>
        <translation>La password deve avere più di 8 caratteri</translation>
    </message>
    <message>
        <source>Password must contain at most 63 characters</source>
        <translation>La password deve avere al massimo 63 caratteri</translation>
    </message>
    <message>
        <source>Hotspot</source>
        <translation>Hotspot</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Hotspot on, please wait ...</source>
        <translation>Avvio dell&apos;hotspot, attendere...</translation>
    </message>
    <message>
        <source>Hotspot start timeout</source>
        <translation>Timeout all&apos;avvio dell&apos;hotspot</translation>
    </message>
    <message>
        <source>Hotspot start failed</source>
        <translation>Avvio dell&apos;hotspot non riuscito</translation>
    </message>
</context>
<context>
    <name>InputWidget</name>
    <message>
        <source>Please enter a new name...</source>
        <translation>Inserire un nuovo nome...</translation>
    </message>
    <message>
        <source>The name is already in use.
 Please enter another name.</source>
        <translation>Il nome è già in uso.
 Inserire un altro nome.</translation>
    </message>
</context>
<context>
    <name>InsideFileTestWidget</name>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Avvia</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Indietro</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Avanti</translation>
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
        <translation>Impossibile cambiare la lingua.</translation>
    </message>
</context>
<context>
    <name>LightCurrentWidget</name>
    <message>
        <source>Lighting up the screen</source>
        <translation>Accensione dello schermo</translation>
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
        <translation>Unità</translation>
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
        <translation>Duty cycle</translation>
    </message>
</context>
<context>
    <name>LightStdWidget</name>
    <message>
        <source>sampling interval:</source>
        <translation>Intervallo di campionamento:</translation>
    </message>
    <message>
        <source>Del Data</source>
        <translation>Elimina dati</translation>
    </message>
    <message>
        <source>Save Data</source>
        <translation>Salva dati</translation>
    </message>
    <message>
        <source>Close UVLight</source>
        <translation>Spegni luce UV</translation>
    </message>
    <message>
        <source>Open UVLight</source>
        <translation>Accendi luce UV</translation>
    </message>
    <message>
        <source>Delete the light calibration table?</source>
        <translation>Eliminare la tabella di calibrazione della luce?</translation>
    </message>
    <message>
        <source>show 255 gray Image</source>
        <translation>Immagine grigia 255</translation>
    </message>
</context>
<context>
    <name>LockRotorWidget</name>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Avvia</translation>
    </message>
    <message>
        <source>Lock rotor time</source>
        <translation>Tempo di blocco</translation>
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
        <translation>Info</translation>
    </message>
</context>
<context>
    <name>MachineNameWidget</name>
    <message>
        <source>Enter a new name:</source>
        <translation>Nuovo nome:</translation>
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
        <translation>Assistenza</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aggiorna</translation>
    </message>
    <message>
        <source>Machine Name</source>
        <translation>Nome macchina</translation>
    </message>
    <message>
        <source>No network or udisk was detected</source>
        <translation>Nessuna rete o chiavetta USB rilevata</translation>
    </message>
    <message>
        <source>USB drive not found</source>
        <translation>Chiavetta USB non trovata</translation>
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
        <translation>Test di esposizione</translation>
    </message>
    <message>
        <source>Resin Tank Film Tracking</source>
        <translation>Monitoraggio pellicola vasca</translation>
    </message>
    <message>
        <source>Build Platform Leveling Guidance</source>
        <translation>Guida livellamento piattaforma</translation>
    </message>
</context>
<context>
    <name>MainWidget</name>
    <message>
        <source>Print</source>
        <translation>Stampa</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manuale</translation>
    </message>
    <message>
        <source>Tray Clean</source>
        <translation>Pulizia vasca</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Strumenti</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Rete</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Sistema</translation>
    </message>
    <message>
        <source>Factory</source>
        <translation>Fabbrica</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>File transfer failed. Please checkthe reason and try again.</source>
        <translation>Trasferimento non riuscito. Verificare la causa e riprovare.</translation>
    </message>
    <message>
        <source>Firmware update failed, current version is [%1]</source>
        <translation>Aggiornamento firmware non riuscito, versione attuale [%1]</translation>
    </message>
    <message>
        <source>OEM firmware upgrade failed</source>
        <translation>Aggiornamento firmware OEM non riuscito</translation>
    </message>
    <message>
        <source>Storage fault: %1</source>
        <translation>Guasto della memoria: %1</translation>
    </message>
    <message>
        <source>Error Code [%1]</source>
        <translation>Codice di errore [%1]</translation>
    </message>
    <message>
        <source>Print complete</source>
        <translation>Stampa completata</translation>
    </message>
    <message>
        <source>Print canceled</source>
        <translation>Stampa annullata</translation>
    </message>
    <message>
        <source>Print Error Code %1<byte value="xd"/>You can send error logs to report the problem.</source>
        <translation>Codice di errore di stampa %1<byte value="xd"/>È possibile inviare i log degli errori per segnalare il problema.</translation>
    </message>
    <message>
        <source>Resin tank film life remaning: 50%. We recommendinspecting the film before your next print.</source>
        <translation>Vita residua della pellicola: 50%. Si consiglia di controllarla prima della prossima stampa.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Resin tank film life remaning: 25%. We recommenoinspecting the film before your next print.</source>
        <translation>Vita residua della pellicola: 25%. Si consiglia di controllarla prima della prossima stampa.</translation>
    </message>
    <message>
        <source>Resin tank film has reached total printed layers. To ensure print accuracy, we suggest replacing the film and resetting the layer count to zero.</source>
        <translation>La pellicola ha raggiunto il totale degli strati. Per stampe precise, sostituirla e azzerare il contatore degli strati.</translation>
    </message>
    <message>
        <source>Ignore&amp;Continue</source>
        <translation>Ignora</translation>
    </message>
    <message>
        <source>Reset to 0</source>
        <translation>Azzera</translation>
    </message>
    <message>
        <source>Send error logs</source>
        <translation>Invia log errori</translation>
    </message>
    <message>
        <source>Error log mail is not set up.</source>
        <translation>L&apos;e-mail dei log non è configurata.</translation>
    </message>
    <message>
        <source>Error logs sending failed.</source>
        <translation>Invio dei log non riuscito.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Riprova</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>The cover is Opend!</source>
        <translation>Il coperchio è aperto!</translation>
    </message>
    <message>
        <source>Transfering file, please waiting.</source>
        <translation>Trasferimento del file, attendere.</translation>
    </message>
    <message>
        <source>Connecting to the cloud failed.</source>
        <translation>Connessione al cloud non riuscita.</translation>
    </message>
    <message>
        <source>kernel,</source>
        <translation>kernel,</translation>
    </message>
    <message>
        <source>control firmware,</source>
        <translation>firmware di controllo,</translation>
    </message>
    <message>
        <source>support libraries,</source>
        <translation>librerie,</translation>
    </message>
    <message>
        <source>firmware,</source>
        <translation>firmware,</translation>
    </message>
    <message>
        <source>] update available, would you like to install now? </source>
        <translation>] aggiornamento disponibile. Installare ora? </translation>
    </message>
    <message>
        <source>Ethernet connection timed out</source>
        <translation>Timeout della connessione Ethernet</translation>
    </message>
    <message>
        <source>Ethernet connection error</source>
        <translation>Errore di connessione Ethernet</translation>
    </message>
    <message>
        <source>Printing parameter successfully loaded.</source>
        <translation>Parametri di stampa caricati.</translation>
    </message>
    <message>
        <source>Printing parameter failed to load.</source>
        <translation>Impossibile caricare i parametri di stampa.</translation>
    </message>
    <message>
        <source>Printer config successfully loaded.</source>
        <translation>Configurazione della stampante caricata.</translation>
    </message>
    <message>
        <source>Printer config failed to load.</source>
        <translation>Impossibile caricare la configurazione della stampante.</translation>
    </message>
    <message>
        <source>General config successfully loaded.</source>
        <translation>Configurazione generale caricata.</translation>
    </message>
    <message>
        <source>General config failed to load.</source>
        <translation>Impossibile caricare la configurazione generale.</translation>
    </message>
    <message>
        <source>%1 Load successful</source>
        <translation>%1 caricato correttamente</translation>
    </message>
    <message>
        <source>Load Brellis File ?</source>
        <translation>Caricare il file Brellis?</translation>
    </message>
    <message>
        <source>Copy file fail</source>
        <translation>Copia del file non riuscita</translation>
    </message>
    <message>
        <source>The file has been copied</source>
        <translation>Il file è stato copiato</translation>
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
        <translation>Grigio:</translation>
    </message>
    <message>
        <source>show</source>
        <translation>Mostra</translation>
    </message>
</context>
<context>
    <name>MotorWidget</name>
    <message>
        <source>Range</source>
        <translation>Corsa</translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation>Passo</translation>
    </message>
    <message>
        <source>tranfer data</source>
        <translation>Trasferisci dati</translation>
    </message>
    <message>
        <source>Lock Rotor</source>
        <translation>Rotore bloccato</translation>
    </message>
</context>
<context>
    <name>NetWorkSelectWidget</name>
    <message>
        <source>Network</source>
        <translation>Rete</translation>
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
        <translation>Stato: connesso
</translation>
    </message>
    <message>
        <source>State : disconnected
</source>
        <translation>Stato: disconnesso
</translation>
    </message>
    <message>
        <source>Connection method: Insert the network cable into the network cable interface on the side of the machine.
</source>
        <translation>Collegamento: inserire il cavo di rete nella porta di rete sul lato della macchina.
</translation>
    </message>
</context>
<context>
    <name>PlaceholderWidget</name>
    <message>
        <source>Serial Number</source>
        <translation>Numero di serie</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Stampa</translation>
    </message>
    <message>
        <source>Print List</source>
        <translation>Lista di stampa</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>In stampa</translation>
    </message>
    <message>
        <source>Print Details</source>
        <translation>Dettagli di stampa</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Strumenti</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manuale</translation>
    </message>
    <message>
        <source>Tray Clean</source>
        <translation>Pulizia vasca</translation>
    </message>
    <message>
        <source>Exposure Test</source>
        <translation>Test di esposizione</translation>
    </message>
    <message>
        <source>Print Info</source>
        <translation>Info di stampa</translation>
    </message>
    <message>
        <source>Resin Tank Film Tracking</source>
        <translation>Monitoraggio pellicola vasca</translation>
    </message>
    <message>
        <source>Build Platform Leveling Guidance</source>
        <translation>Guida livellamento piattaforma</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Rete</translation>
    </message>
    <message>
        <source>Hotspot</source>
        <translation>Hotspot</translation>
    </message>
    <message>
        <source>Functions</source>
        <translation>Funzioni</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Sistema</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Service</source>
        <translation>Assistenza</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aggiorna</translation>
    </message>
    <message>
        <source>Machine Name</source>
        <translation>Nome macchina</translation>
    </message>
    <message>
        <source>Factory Reset</source>
        <translation>Ripristino</translation>
    </message>
    <message>
        <source>Factory</source>
        <translation>Fabbrica</translation>
    </message>
    <message>
        <source>Projection</source>
        <translation>Proiezione</translation>
    </message>
    <message>
        <source>Gray Image</source>
        <translation>Immagine grigia</translation>
    </message>
    <message>
        <source>Adjust</source>
        <translation>Regola</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Terminal</source>
        <translation>Terminale</translation>
    </message>
    <message>
        <source>Motor</source>
        <translation>Motore</translation>
    </message>
    <message>
        <source>Lock Rotor</source>
        <translation>Rotore bloccato</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Corsa</translation>
    </message>
    <message>
        <source>Switch</source>
        <translation>Interruttore</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Luce</translation>
    </message>
    <message>
        <source>Light Standard</source>
        <translation>Luce standard</translation>
    </message>
    <message>
        <source>Mask Test</source>
        <translation>Test maschera</translation>
    </message>
    <message>
        <source>Light Current</source>
        <translation>Corrente luce</translation>
    </message>
    <message>
        <source>Developer Settings</source>
        <translation>Sviluppatore</translation>
    </message>
    <message>
        <source>Layer Test</source>
        <translation>Test strato</translation>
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
        <translation>Sì</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>Dimentica</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Riduci</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Interrompi</translation>
    </message>
</context>
<context>
    <name>PrintDetail</name>
    <message>
        <source>Total</source>
        <translation>Totale</translation>
    </message>
    <message>
        <source>Estimated Time</source>
        <translation>Tempo stimato</translation>
    </message>
    <message>
        <source>Layer Thickness</source>
        <translation>Spessore strato</translation>
    </message>
    <message>
        <source>Base Time</source>
        <translation>Tempo base</translation>
    </message>
    <message>
        <source>Attach Time</source>
        <translation>Tempo di adesione</translation>
    </message>
    <message>
        <source>Attach Layer</source>
        <translation>Strati di adesione</translation>
    </message>
    <message>
        <source>Gradual Time Layers(s)</source>
        <translation>Strati di transizione</translation>
    </message>
</context>
<context>
    <name>PrintWidget</name>
    <message>
        <source>Are you sure you want to pause the print job?</source>
        <translation>Mettere davvero in pausa la stampa?</translation>
    </message>
    <message>
        <source>Are you sure you want to cancel the print job?</source>
        <translation>Annullare davvero la stampa?</translation>
    </message>
</context>
<context>
    <name>ProjectorWidget</name>
    <message>
        <source>Gray Image</source>
        <translation>Immagine grigia</translation>
    </message>
    <message>
        <source>GridLine</source>
        <translation>Griglia</translation>
    </message>
    <message>
        <source>ABC</source>
        <translation>ABC</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versione</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Accendi</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Spegni</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Adjust</source>
        <translation>Regola</translation>
    </message>
    <message>
        <source>Stripe</source>
        <translation>Strisce</translation>
    </message>
    <message>
        <source>Midpoint</source>
        <translation>Punto medio</translation>
    </message>
    <message>
        <source>UDisk Img</source>
        <translation>Immagine USB</translation>
    </message>
    <message>
        <source>280Point</source>
        <translation>280Point</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Calibrazione</translation>
    </message>
    <message>
        <source>correct : %1</source>
        <translation>correzione: %1</translation>
    </message>
    <message>
        <source>Not uDiskTest image</source>
        <translation>Non è un&apos;immagine di test USB</translation>
    </message>
    <message>
        <source>File is missing %1</source>
        <translation>Manca il file %1</translation>
    </message>
    <message>
        <source>transfering...</source>
        <translation>Trasferimento...</translation>
    </message>
    <message>
        <source>True</source>
        <translation>Vero</translation>
    </message>
    <message>
        <source>False</source>
        <translation>Falso</translation>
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
        <translation>Ripristina</translation>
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
        <translation>Impostare il tempo di pulizia, poi toccare &apos;-&gt;&apos;</translation>
    </message>
    <message>
        <source>Tray cleaning in progress</source>
        <translation>Pulizia della vasca in corso</translation>
    </message>
</context>
<context>
    <name>SerialNoWidget</name>
    <message>
        <source>Machine</source>
        <translation>Macchina</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Cancella</translation>
    </message>
    <message>
        <source>The serial number must be 1 to 32 letters, digits or &apos;-&apos;.</source>
        <translation>Il numero di serie deve avere da 1 a 32 lettere, cifre o &apos;-&apos;.</translation>
    </message>
    <message>
        <source>Remove &apos;serial_flag&apos; file and restart</source>
        <translation>Rimuovere il file &apos;serial_flag&apos; e riavviare</translation>
    </message>
</context>
<context>
    <name>StatusInfoWidget</name>
    <message>
        <source>Send error logs</source>
        <translation>Invia log errori</translation>
    </message>
    <message>
        <source>Do you want to send error log to Korvane?</source>
        <translation>Inviare il log degli errori a Korvane?</translation>
    </message>
</context>
<context>
    <name>SwitchWidget</name>
    <message>
        <source>Mask</source>
        <translation>Maschera</translation>
    </message>
    <message>
        <source>Project Correct</source>
        <translation>Correzione proiezione</translation>
    </message>
    <message>
        <source>Door</source>
        <translation>Sportello</translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation>Inverti</translation>
    </message>
    <message>
        <source>NO Mask Image</source>
        <translation>Nessuna immagine maschera</translation>
    </message>
    <message>
        <source>NO brellis File</source>
        <translation>Nessun file brellis</translation>
    </message>
    <message>
        <source>No found mask Image</source>
        <translation>Immagine maschera non trovata</translation>
    </message>
    <message>
        <source>No found brellis File</source>
        <translation>File brellis non trovato</translation>
    </message>
</context>
<context>
    <name>TankDialog</name>
    <message>
        <source>Choose a tank</source>
        <translation>Scegliere una vasca</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Conferma</translation>
    </message>
</context>
<context>
    <name>TankRecordWidget</name>
    <message>
        <source>Tank(%1/%2)</source>
        <translation>Vasca(%1/%2)</translation>
    </message>
    <message>
        <source>Do you want to delete the tank?</source>
        <translation>Eliminare la vasca?</translation>
    </message>
    <message>
        <source>Do you want to recount?</source>
        <translation>Azzerare il conteggio?</translation>
    </message>
    <message>
        <source>This operation will clear the value of [Printing layers], please confirm that the new FEP film has been replaced.</source>
        <translation>Questa operazione azzera [Strati stampati]. Confermare che la nuova pellicola FEP è stata montata.</translation>
    </message>
</context>
<context>
    <name>TerminalWidget</name>
    <message>
        <source>Stastic IP</source>
        <translation>IP statico</translation>
    </message>
    <message>
        <source>Open sshd</source>
        <translation>Avvia sshd</translation>
    </message>
    <message>
        <source>InsideNet</source>
        <translation>Rete interna</translation>
    </message>
    <message>
        <source>OutsideNet</source>
        <translation>Rete esterna</translation>
    </message>
    <message>
        <source>Need reboot!</source>
        <translation>Riavvio necessario!</translation>
    </message>
</context>
<context>
    <name>TestWidget</name>
    <message>
        <source>InsideNet</source>
        <translation>Rete interna</translation>
    </message>
    <message>
        <source>OutsideNet</source>
        <translation>Rete esterna</translation>
    </message>
    <message>
        <source>sound</source>
        <translation>Suono</translation>
    </message>
</context>
<context>
    <name>TimedExposureWidget</name>
    <message>
        <source>Lighting up the screen</source>
        <translation>Accensione dello schermo</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fatto</translation>
    </message>
</context>
<context>
    <name>UpdateWidget</name>
    <message>
        <source>Checking for updates...</source>
        <translation>Ricerca aggiornamenti in corso...</translation>
    </message>
    <message>
        <source>The update check failed. Please try again later.</source>
        <translation>Il controllo degli aggiornamenti non è riuscito. Riprovare più tardi.</translation>
    </message>
    <message>
        <source>No update server is set: updates come from a USB drive.</source>
        <translation>Nessun server di aggiornamento impostato: gli aggiornamenti arrivano da un&apos;unità USB.</translation>
    </message>
    <message>
        <source>Installed version: %1</source>
        <translation>Versione installata: %1</translation>
    </message>
    <message>
        <source>kernel: </source>
        <translation>kernel: </translation>
    </message>
    <message>
        <source>control firmware: </source>
        <translation>firmware di controllo: </translation>
    </message>
    <message>
        <source>support libraries: </source>
        <translation>librerie: </translation>
    </message>
    <message>
        <source>firmware: </source>
        <translation>firmware: </translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Verifica aggiornamenti</translation>
    </message>
    <message>
        <source>Checking USB drive for updates...</source>
        <translation>Ricerca aggiornamenti sulla chiavetta USB...</translation>
    </message>
    <message>
        <source>You&apos;re up to date</source>
        <translation>Il sistema è aggiornato</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Scarica</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aggiorna</translation>
    </message>
    <message>
        <source>U Disk version:
</source>
        <translation>Versione sulla chiavetta USB:
</translation>
    </message>
    <message>
        <source>Current version is latest version.</source>
        <translation>La versione attuale è l&apos;ultima.</translation>
    </message>
    <message>
        <source>Kernel file download failed</source>
        <translation>Download del file kernel non riuscito</translation>
    </message>
    <message>
        <source>Control file download failed</source>
        <translation>Download del file di controllo non riuscito</translation>
    </message>
    <message>
        <source>Library file download failed</source>
        <translation>Download del file delle librerie non riuscito</translation>
    </message>
    <message>
        <source>software file download failed</source>
        <translation>Download del file software non riuscito</translation>
    </message>
    <message>
        <source>Download successful.</source>
        <translation>Download completato.</translation>
    </message>
    <message>
        <source>Download error.</source>
        <translation>Errore di download.</translation>
    </message>
    <message>
        <source>Loading from U disk</source>
        <translation>Caricamento dalla chiavetta USB</translation>
    </message>
    <message>
        <source>Download file Failed!</source>
        <translation>Download del file non riuscito!</translation>
    </message>
    <message>
        <source>Downloading kernel</source>
        <translation>Download del kernel</translation>
    </message>
    <message>
        <source>Downloading control firmware</source>
        <translation>Download del firmware di controllo</translation>
    </message>
    <message>
        <source>Downloading support library</source>
        <translation>Download delle librerie</translation>
    </message>
    <message>
        <source>Downloading firmware</source>
        <translation>Download del firmware</translation>
    </message>
    <message>
        <source>The latest version on the server:
</source>
        <translation>Ultima versione sul server:
</translation>
    </message>
    <message>
        <source>Firmware update in progress, please wait.</source>
        <translation>Aggiornamento del firmware in corso, attendere.</translation>
    </message>
    <message>
        <source>Update complete! Please restart the printer</source>
        <translation>Aggiornamento completato! Riavviare la stampante</translation>
    </message>
</context>
<context>
    <name>UsedTimeWidget</name>
    <message>
        <source>UV light: %1 h %2 min</source>
        <translation>Luce UV: %1 h %2 min</translation>
    </message>
    <message>
        <source>Printed layers: %1</source>
        <translation>Strati stampati: %1</translation>
    </message>
    <message>
        <source>Recount ?</source>
        <translation>Azzerare il conteggio?</translation>
    </message>
</context>
<context>
    <name>WlanWidget</name>
    <message>
        <source>Password may only hold English letters, digits and signs</source>
        <translation>La password può contenere solo lettere inglesi, cifre e segni</translation>
    </message>
    <message>
        <source>Password must contain 8 to 63 characters</source>
        <translation>La password deve contenere da 8 a 63 caratteri</translation>
    </message>
    <message>
        <source>WiFi network not found</source>
        <translation>Rete WiFi non trovata</translation>
    </message>
    <message>
        <source>Show available networks</source>
        <translation>Mostra reti disponibili</translation>
    </message>
    <message>
        <source>Wifi Device Invalid</source>
        <translation>Dispositivo WiFi non valido</translation>
    </message>
    <message>
        <source>connection to %1 ?</source>
        <translation>Connettersi a %1?</translation>
    </message>
    <message>
        <source>Connecting to WiFi, please wait...</source>
        <translation>Connessione al WiFi, attendere...</translation>
    </message>
    <message>
        <source>WiFi connection timed out</source>
        <translation>Timeout della connessione WiFi</translation>
    </message>
    <message>
        <source>WiFi connection failed</source>
        <translation>Connessione WiFi non riuscita</translation>
    </message>
</context>
<context>
    <name>XYAdjustWidget</name>
    <message>
        <source>SVGX Size Adjust:</source>
        <translation>Regolazione dimensioni SVGX:</translation>
    </message>
    <message>
        <source>Outline:</source>
        <translation>Bordo:</translation>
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
