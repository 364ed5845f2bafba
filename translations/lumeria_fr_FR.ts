<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>DeveloperSettingWidget</name>
    <message>
        <source>Drop</source>
        <translation>Descente</translation>
    </message>
    <message>
        <source>Lift</source>
        <translation>Levée</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Autres</translation>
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
        <translation>Exporter</translation>
    </message>
    <message>
        <source>lifting</source>
        <translation>montée</translation>
    </message>
    <message>
        <source>dropping</source>
        <translation>descente</translation>
    </message>
    <message>
        <source>done</source>
        <translation>terminé</translation>
    </message>
    <message>
        <source>stopped: the move did not end</source>
        <translation>arrêté : le mouvement ne s&apos;est pas terminé</translation>
    </message>
    <message>
        <source>%1 mm</source>
        <translation>%1 mm</translation>
    </message>
    <message>
        <source>Z status:</source>
        <translation>État Z :</translation>
    </message>
    <message>
        <source>Z pos:</source>
        <translation>Pos. Z :</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>Échec de l&apos;export</translation>
    </message>
    <message>
        <source>Not saved: %1 must lie within %2 and %3</source>
        <translation>Non enregistré : %1 doit être compris entre %2 et %3</translation>
    </message>
</context>
<context>
    <name>DiskWidget</name>
    <message>
        <source>Print List</source>
        <translation>Liste d&apos;impression</translation>
    </message>
    <message>
        <source>Print History</source>
        <translation>Historique</translation>
    </message>
    <message>
        <source>USB Memory</source>
        <translation>Clé USB</translation>
    </message>
    <message>
        <source>Do you want to clear all files in the Print Queue?</source>
        <translation>Effacer tous les fichiers de la file d&apos;impression ?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Please wait a moment</source>
        <translation>Veuillez patienter</translation>
    </message>
</context>
<context>
    <name>ExposureTestWidget</name>
    <message>
        <source>Please set the time for exposure image, then click &apos;-&gt;&apos;</source>
        <translation>Réglez la durée de l&apos;image d&apos;exposition, puis touchez &apos;-&gt;&apos;</translation>
    </message>
    <message>
        <source>Please set the exposure time, then click &apos;-&gt;&apos;</source>
        <translation>Réglez le temps d&apos;exposition, puis touchez &apos;-&gt;&apos;</translation>
    </message>
    <message>
        <source>Exposure test active, please inspect LCD screen</source>
        <translation>Test d&apos;exposition en cours, vérifiez l&apos;écran LCD</translation>
    </message>
</context>
<context>
    <name>FactoryResetWidget</name>
    <message>
        <source>Factory reset</source>
        <translation>Réinitialisation</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Erase internal model file</source>
        <translation>Effacer les modèles internes</translation>
    </message>
    <message>
        <source>Erase the Wi-Fi passwords, the hotspot password, the cloud registration and the settings?</source>
        <translation>Effacer les mots de passe Wi-Fi, celui du point d&apos;accès, l&apos;inscription au cloud et les réglages ?</translation>
    </message>
    <message>
        <source>Erasing the Wi-Fi passwords ...</source>
        <translation>Effacement des mots de passe Wi-Fi ...</translation>
    </message>
    <message>
        <source>Restoring the default settings ...</source>
        <translation>Restauration des paramètres par défaut ...</translation>
    </message>
    <message>
        <source>Erasing the model files ...</source>
        <translation>Effacement des fichiers de modèle ...</translation>
    </message>
    <message>
        <source>Factory reset complete</source>
        <translation>Réinitialisation d&apos;usine terminée</translation>
    </message>
    <message>
        <source>Factory reset failed: files could not be written</source>
        <translation>Échec de la réinitialisation : fichiers non écrits</translation>
    </message>
</context>
<context>
    <name>FactoryWidget</name>
    <message>
        <source>Time</source>
        <translation>Heure</translation>
    </message>
    <message>
        <source>Projection</source>
        <translation>Projection</translation>
    </message>
    <message>
        <source>ADC</source>
        <translation>ADC</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Lumière</translation>
    </message>
    <message>
        <source>Switch</source>
        <translation>Interrupteur</translation>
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
        <translation>Mise à jour FPGA</translation>
    </message>
    <message>
        <source>need %1</source>
        <translation>%1 manquant</translation>
    </message>
    <message>
        <source>FPGA upgrade succeeded</source>
        <translation>FPGA mise à jour</translation>
    </message>
    <message>
        <source>FPGA upgrade failed (%1)</source>
        <translation>Échec de la mise à jour FPGA (%1)</translation>
    </message>
    <message>
        <source>LED AD: %1V; PRT AD: %2V</source>
        <translation>LED AD: %1V; PRT AD: %2V</translation>
    </message>
    <message>
        <source>Error Code [%1]</source>
        <translation>Code d&apos;erreur [%1]</translation>
    </message>
</context>
<context>
    <name>FileListWidget</name>
    <message>
        <source>Finding Model</source>
        <translation>Recherche de modèles</translation>
    </message>
    <message>
        <source>No Printable Model</source>
        <translation>Aucun modèle imprimable</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Tout effacer</translation>
    </message>
    <message>
        <source>No print history.</source>
        <translation>Aucun historique d&apos;impression.</translation>
    </message>
    <message>
        <source>No files in queue.
Either send new print files form Mirolab or Insert USB drive with print files.</source>
        <translation>Aucun fichier dans la file.
Envoyez de nouveaux fichiers depuis Mirolab ou insérez une clé USB contenant des fichiers d&apos;impression.</translation>
    </message>
    <message>
        <source>No file.</source>
        <translation>Aucun fichier.</translation>
    </message>
    <message>
        <source>Print History(%1)</source>
        <translation>Historique(%1)</translation>
    </message>
    <message>
        <source>Print Queue(%1)</source>
        <translation>File d&apos;attente(%1)</translation>
    </message>
    <message>
        <source>USB Files(%1)</source>
        <translation>Fichiers USB(%1)</translation>
    </message>
    <message>
        <source>Invalid model file</source>
        <translation>Fichier de modèle non valide</translation>
    </message>
    <message>
        <source>Do you want to clear all files?</source>
        <translation>Effacer tous les fichiers ?</translation>
    </message>
    <message>
        <source>Can&apos;t delete directory!</source>
        <translation>Impossible de supprimer le dossier !</translation>
    </message>
    <message>
        <source>Can&apos;t delete directory, enter this directory!</source>
        <translation>Impossible de supprimer le dossier, ouvrez-le !</translation>
    </message>
    <message>
        <source>Delete file ?</source>
        <translation>Supprimer le fichier ?</translation>
    </message>
    <message>
        <source>USB drive not found</source>
        <translation>Clé USB introuvable</translation>
    </message>
</context>
<context>
    <name>FileViewWidget</name>
    <message>
        <source>Incompatible print file. Ensure correct printer is selected on slicing software.</source>
        <translation>Fichier d&apos;impression incompatible. Vérifiez que la bonne imprimante est choisie dans le logiciel de découpe.</translation>
    </message>
    <message>
        <source>File version not recognized. Please update firmware</source>
        <translation>Version de fichier inconnue. Mettez à jour le micrologiciel</translation>
    </message>
    <message>
        <source>Model size out of range, whether to print ?</source>
        <translation>Modèle hors limites. Imprimer quand même ?</translation>
    </message>
    <message>
        <source>Loading</source>
        <translation>Chargement</translation>
    </message>
    <message>
        <source>Insufficient memory</source>
        <translation>Mémoire insuffisante</translation>
    </message>
    <message>
        <source>Failed to load file</source>
        <translation>Échec du chargement du fichier</translation>
    </message>
    <message>
        <source>Delete file ?</source>
        <translation>Supprimer le fichier ?</translation>
    </message>
    <message>
        <source>USB drive not found</source>
        <translation>Clé USB introuvable</translation>
    </message>
    <message>
        <source>File name already exists, new name with suffix &quot;%1&quot;</source>
        <translation>Ce nom existe déjà ; le nouveau portera le suffixe « %1 »</translation>
    </message>
    <message>
        <source>File copy error</source>
        <translation>Erreur de copie du fichier</translation>
    </message>
    <message>
        <source>The file has been copied</source>
        <translation>Le fichier a été copié</translation>
    </message>
</context>
<context>
    <name>FunctionWidget</name>
    <message>
        <source>Door</source>
        <translation>Porte</translation>
    </message>
    <message>
        <source>Auto feed</source>
        <translation>Alimentation auto</translation>
    </message>
    <message>
        <source>Box detect</source>
        <translation>Détection du bac</translation>
    </message>
    <message>
        <source>Resin detect</source>
        <translation>Détection de résine</translation>
    </message>
    <message>
        <source>Resin tips</source>
        <translation>Alertes résine</translation>
    </message>
</context>
<context>
    <name>GuidanceWidget</name>
    <message>
        <source>Please scan the QR code for the Guidance</source>
        <translation>Scannez le QR code pour afficher le guide</translation>
    </message>
</context>
<context>
    <name>HotspotWidget</name>
    <message>
        <source>Hotspot name is empty</source>
        <translation>Le nom du point d&apos;accès est vide</translation>
    </message>
    <message>
        <source>Hotspot name is greater than 16</source>
        <translation>Le nom dépasse 16 caractères</translation>
    </message>
    <message>
        <source>Hotspot name may only hold English letters, digits and signs</source>
        <translation>Le nom ne peut contenir que des lettres anglaises, des chiffres et des signes</translation>
    </message>
    <message>
        <source>Password is less than 8</source>
        <translation>Le mot de passe fait moins de 8 caractères</translation>
    </message>
    <message>
        <source>Password is greater than 63</source>
        <translation>Le mot de passe dépasse 63 caractères</translation>
    </message>
    <message>
        <source>Password may only hold English letters, digits and signs</source>
        <translation>Le mot de passe ne peut contenir que des lettres anglaises, des chiffres et des signes</translation>
    </message>
    <message>
        <source>Hotspot name required</source>
        <translation>Nom du point d&apos;accès requis</translation>
    </message>
    <message>
        <source>Hotspot name must be less than 16 characters</source>
        <translation>Le nom doit faire moins de 16 caractères</translation>
    </message>
    <message>
        <source>Password must contain more than 8 characters</source>
        <translation>Le mot de passe doit faire plus de 8 caractères</translation>
    </message>
    <message>
        <source>Password must contain at most 63 characters</source>
        <translation>Le mot de passe doit faire au plus 63 caractères</translation>
    </message>
    <message>
        <source>Hotspot</source>
        <translation>Point d&apos;accès</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Hotspot on, please wait ...</source>
        <translation>Activation du point d&apos;accès, patientez...</translation>
    </message>
    <message>
        <source>Hotspot start timeout</source>
        <translation>Délai dépassé pour le point d&apos;accès</translation>
    </message>
    <message>
        <source>Hotspot start failed</source>
        <translation>Échec de l&apos;activation du point d&apos;accès</translation>
    </message>
</context>
<context>
    <name>InputWidget</name>
    <message>
        <source>Please enter a new name...</source>
        <translation>Saisissez un nouveau nom...</translation>
    </message>
    <message>
        <source>The name is already in use.
 Please enter another name.</source>
        <translation>Ce nom est déjà utilisé.
 Saisissez un autre nom.</translation>
    </message>
</context>
<context>
    <name>InsideFileTestWidget</name>
    <message>
        <source>Stop</source>
        <translation>Arrêt</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Début</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Précédent</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Suivant</translation>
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
        <translation>Impossible de changer de langue.</translation>
    </message>
</context>
<context>
    <name>LightCurrentWidget</name>
    <message>
        <source>Lighting up the screen</source>
        <translation>Allumage de l&apos;écran</translation>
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
        <translation>Unité</translation>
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
        <translation>Rapport cyclique</translation>
    </message>
</context>
<context>
    <name>LightStdWidget</name>
    <message>
        <source>sampling interval:</source>
        <translation>Intervalle d&apos;échantillonnage :</translation>
    </message>
    <message>
        <source>Del Data</source>
        <translation>Suppr. données</translation>
    </message>
    <message>
        <source>Save Data</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Close UVLight</source>
        <translation>Éteindre UV</translation>
    </message>
    <message>
        <source>Open UVLight</source>
        <translation>Allumer UV</translation>
    </message>
    <message>
        <source>Delete the light calibration table?</source>
        <translation>Supprimer la table d&apos;étalonnage de la lumière ?</translation>
    </message>
    <message>
        <source>show 255 gray Image</source>
        <translation>Image grise 255</translation>
    </message>
</context>
<context>
    <name>LockRotorWidget</name>
    <message>
        <source>Stop</source>
        <translation>Arrêt</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Début</translation>
    </message>
    <message>
        <source>Lock rotor time</source>
        <translation>Durée de blocage</translation>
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
        <translation>À propos</translation>
    </message>
</context>
<context>
    <name>MachineNameWidget</name>
    <message>
        <source>Enter a new name:</source>
        <translation>Nouveau nom :</translation>
    </message>
</context>
<context>
    <name>MainSetting</name>
    <message>
        <source>Info</source>
        <translation>Infos</translation>
    </message>
    <message>
        <source>Service</source>
        <translation>Service</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mise à jour</translation>
    </message>
    <message>
        <source>Machine Name</source>
        <translation>Nom de l&apos;appareil</translation>
    </message>
    <message>
        <source>No network or udisk was detected</source>
        <translation>Aucun réseau ni clé USB détecté</translation>
    </message>
    <message>
        <source>USB drive not found</source>
        <translation>Clé USB introuvable</translation>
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
        <translation>Test d&apos;exposition</translation>
    </message>
    <message>
        <source>Resin Tank Film Tracking</source>
        <translation>Suivi du film du bac</translation>
    </message>
    <message>
        <source>Build Platform Leveling Guidance</source>
        <translation>Guide de mise à niveau du plateau</translation>
    </message>
</context>
<context>
    <name>MainWidget</name>
    <message>
        <source>Print</source>
        <translation>Imprimer</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manuel</translation>
    </message>
    <message>
        <source>Tray Clean</source>
        <translation>Nettoyage</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Outils</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Réseau</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Système</translation>
    </message>
    <message>
        <source>Factory</source>
        <translation>Usine</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>File transfer failed. Please checkthe reason and try again.</source>
        <translation>Échec du transfert. Vérifiez la cause et réessayez.</translation>
    </message>
    <message>
        <source>Firmware update failed, current version is [%1]</source>
        <translation>Échec de la mise à jour, version actuelle [%1]</translation>
    </message>
    <message>
        <source>OEM firmware upgrade failed</source>
        <translation>Échec de la mise à jour OEM</translation>
    </message>
    <message>
        <source>Storage fault: %1</source>
        <translation>Défaut de stockage : %1</translation>
    </message>
    <message>
        <source>Error Code [%1]</source>
        <translation>Code d&apos;erreur [%1]</translation>
    </message>
    <message>
        <source>Print complete</source>
        <translation>Impression terminée</translation>
    </message>
    <message>
        <source>Print canceled</source>
        <translation>Impression annulée</translation>
    </message>
    <message>
        <source>Print Error Code %1<byte value="xd"/>You can send error logs to report the problem.</source>
        <translation>Code d&apos;erreur d&apos;impression %1<byte value="xd"/>Vous pouvez envoyer les journaux d&apos;erreurs pour signaler le problème.</translation>
    </message>
    <message>
        <source>Resin tank film life remaning: 50%. We recommendinspecting the film before your next print.</source>
        <translation>Durée de vie restante du film : 50 %. Vérifiez le film avant la prochaine impression.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Resin tank film life remaning: 25%. We recommenoinspecting the film before your next print.</source>
        <translation>Durée de vie restante du film : 25 %. Vérifiez le film avant la prochaine impression.</translation>
    </message>
    <message>
        <source>Resin tank film has reached total printed layers. To ensure print accuracy, we suggest replacing the film and resetting the layer count to zero.</source>
        <translation>Le film a atteint le nombre total de couches. Pour des impressions précises, remplacez-le et remettez le compteur à zéro.</translation>
    </message>
    <message>
        <source>Ignore&amp;Continue</source>
        <translation>Ignorer</translation>
    </message>
    <message>
        <source>Reset to 0</source>
        <translation>Remettre à 0</translation>
    </message>
    <message>
        <source>Send error logs</source>
        <translation>Envoyer les journaux</translation>
    </message>
    <message>
        <source>Error log mail is not set up.</source>
        <translation>L&apos;envoi des journaux n&apos;est pas configuré.</translation>
    </message>
    <message>
        <source>Error logs sending failed.</source>
        <translation>Échec de l&apos;envoi des journaux.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Réessayer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>The cover is Opend!</source>
        <translation>Le capot est ouvert !</translation>
    </message>
    <message>
        <source>Transfering file, please waiting.</source>
        <translation>Transfert du fichier, patientez.</translation>
    </message>
    <message>
        <source>Connecting to the cloud failed.</source>
        <translation>Échec de la connexion au cloud.</translation>
    </message>
    <message>
        <source>kernel,</source>
        <translation>noyau,</translation>
    </message>
    <message>
        <source>control firmware,</source>
        <translation>micrologiciel de contrôle,</translation>
    </message>
    <message>
        <source>support libraries,</source>
        <translation>bibliothèques,</translation>
    </message>
    <message>
        <source>firmware,</source>
        <translation>micrologiciel,</translation>
    </message>
    <message>
        <source>] update available, would you like to install now? </source>
        <translation>] mise à jour disponible. Installer maintenant ? </translation>
    </message>
    <message>
        <source>Ethernet connection timed out</source>
        <translation>Délai de connexion Ethernet dépassé</translation>
    </message>
    <message>
        <source>Ethernet connection error</source>
        <translation>Erreur de connexion Ethernet</translation>
    </message>
    <message>
        <source>Printing parameter successfully loaded.</source>
        <translation>Paramètres d&apos;impression chargés.</translation>
    </message>
    <message>
        <source>Printing parameter failed to load.</source>
        <translation>Échec du chargement des paramètres d&apos;impression.</translation>
    </message>
    <message>
        <source>Printer config successfully loaded.</source>
        <translation>Configuration de l&apos;imprimante chargée.</translation>
    </message>
    <message>
        <source>Printer config failed to load.</source>
        <translation>Échec du chargement de la configuration de l&apos;imprimante.</translation>
    </message>
    <message>
        <source>General config successfully loaded.</source>
        <translation>Configuration générale chargée.</translation>
    </message>
    <message>
        <source>General config failed to load.</source>
        <translation>Échec du chargement de la configuration générale.</translation>
    </message>
    <message>
        <source>%1 Load successful</source>
        <translation>%1 chargé avec succès</translation>
    </message>
    <message>
        <source>Load Brellis File ?</source>
        <translation>Charger le fichier Brellis ?</translation>
    </message>
    <message>
        <source>Copy file fail</source>
        <translation>Échec de la copie</translation>
    </message>
    <message>
        <source>The file has been copied</source>
        <translation>Le fichier a été copié</translation>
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
        <translation>Gris :</translation>
    </message>
    <message>
        <source>show</source>
        <translation>Afficher</translation>
    </message>
</context>
<context>
    <name>MotorWidget</name>
    <message>
        <source>Range</source>
        <translation>Course</translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation>Pas</translation>
    </message>
    <message>
        <source>tranfer data</source>
        <translation>Transférer</translation>
    </message>
    <message>
        <source>Lock Rotor</source>
        <translation>Rotor bloqué</translation>
    </message>
</context>
<context>
    <name>NetWorkSelectWidget</name>
    <message>
        <source>Network</source>
        <translation>Réseau</translation>
    </message>
    <message>
        <source>Hotspot</source>
        <translation>Point d&apos;accès</translation>
    </message>
    <message>
        <source>Ethernet</source>
        <translation>Ethernet</translation>
    </message>
    <message>
        <source>State : connected
</source>
        <translation>État : connecté
</translation>
    </message>
    <message>
        <source>State : disconnected
</source>
        <translation>État : déconnecté
</translation>
    </message>
    <message>
        <source>Connection method: Insert the network cable into the network cable interface on the side of the machine.
</source>
        <translation>Connexion : branchez le câble réseau sur la prise réseau sur le côté de l&apos;appareil.
</translation>
    </message>
</context>
<context>
    <name>PlaceholderWidget</name>
    <message>
        <source>Serial Number</source>
        <translation>Numéro de série</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimer</translation>
    </message>
    <message>
        <source>Print List</source>
        <translation>Liste d&apos;impression</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Impression</translation>
    </message>
    <message>
        <source>Print Details</source>
        <translation>Détails d&apos;impression</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Outils</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manuel</translation>
    </message>
    <message>
        <source>Tray Clean</source>
        <translation>Nettoyage</translation>
    </message>
    <message>
        <source>Exposure Test</source>
        <translation>Test d&apos;exposition</translation>
    </message>
    <message>
        <source>Print Info</source>
        <translation>Infos d&apos;impression</translation>
    </message>
    <message>
        <source>Resin Tank Film Tracking</source>
        <translation>Suivi du film du bac</translation>
    </message>
    <message>
        <source>Build Platform Leveling Guidance</source>
        <translation>Guide de mise à niveau du plateau</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Réseau</translation>
    </message>
    <message>
        <source>Hotspot</source>
        <translation>Point d&apos;accès</translation>
    </message>
    <message>
        <source>Functions</source>
        <translation>Fonctions</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Système</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Infos</translation>
    </message>
    <message>
        <source>Service</source>
        <translation>Service</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mise à jour</translation>
    </message>
    <message>
        <source>Machine Name</source>
        <translation>Nom de l&apos;appareil</translation>
    </message>
    <message>
        <source>Factory Reset</source>
        <translation>Réinitialisation</translation>
    </message>
    <message>
        <source>Factory</source>
        <translation>Usine</translation>
    </message>
    <message>
        <source>Projection</source>
        <translation>Projection</translation>
    </message>
    <message>
        <source>Gray Image</source>
        <translation>Image grise</translation>
    </message>
    <message>
        <source>Adjust</source>
        <translation>Réglage</translation>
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
        <translation>Moteur</translation>
    </message>
    <message>
        <source>Lock Rotor</source>
        <translation>Rotor bloqué</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Course</translation>
    </message>
    <message>
        <source>Switch</source>
        <translation>Interrupteur</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Lumière</translation>
    </message>
    <message>
        <source>Light Standard</source>
        <translation>Lumière étalon</translation>
    </message>
    <message>
        <source>Mask Test</source>
        <translation>Test du masque</translation>
    </message>
    <message>
        <source>Light Current</source>
        <translation>Courant lumière</translation>
    </message>
    <message>
        <source>Developer Settings</source>
        <translation>Développeur</translation>
    </message>
    <message>
        <source>Layer Test</source>
        <translation>Test de couche</translation>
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
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>Oublier</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Réduire</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Abandonner</translation>
    </message>
</context>
<context>
    <name>PrintDetail</name>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Estimated Time</source>
        <translation>Durée estimée</translation>
    </message>
    <message>
        <source>Layer Thickness</source>
        <translation>Épaisseur de couche</translation>
    </message>
    <message>
        <source>Base Time</source>
        <translation>Temps de base</translation>
    </message>
    <message>
        <source>Attach Time</source>
        <translation>Temps d&apos;adhérence</translation>
    </message>
    <message>
        <source>Attach Layer</source>
        <translation>Couches d&apos;adhérence</translation>
    </message>
    <message>
        <source>Gradual Time Layers(s)</source>
        <translation>Couches de transition</translation>
    </message>
</context>
<context>
    <name>PrintWidget</name>
    <message>
        <source>Are you sure you want to pause the print job?</source>
        <translation>Voulez-vous vraiment mettre l&apos;impression en pause ?</translation>
    </message>
    <message>
        <source>Are you sure you want to cancel the print job?</source>
        <translation>Voulez-vous vraiment annuler l&apos;impression ?</translation>
    </message>
</context>
<context>
    <name>ProjectorWidget</name>
    <message>
        <source>Gray Image</source>
        <translation>Image grise</translation>
    </message>
    <message>
        <source>GridLine</source>
        <translation>Grille</translation>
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
        <translation>Allumer</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Éteindre</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Adjust</source>
        <translation>Réglage</translation>
    </message>
    <message>
        <source>Stripe</source>
        <translation>Bandes</translation>
    </message>
    <message>
        <source>Midpoint</source>
        <translation>Point milieu</translation>
    </message>
    <message>
        <source>UDisk Img</source>
        <translation>Image USB</translation>
    </message>
    <message>
        <source>280Point</source>
        <translation>280Point</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Étalonnage</translation>
    </message>
    <message>
        <source>correct : %1</source>
        <translation>correction : %1</translation>
    </message>
    <message>
        <source>Not uDiskTest image</source>
        <translation>Ce n&apos;est pas une image de test USB</translation>
    </message>
    <message>
        <source>File is missing %1</source>
        <translation>Fichier %1 manquant</translation>
    </message>
    <message>
        <source>transfering...</source>
        <translation>Transfert...</translation>
    </message>
    <message>
        <source>True</source>
        <translation>Vrai</translation>
    </message>
    <message>
        <source>False</source>
        <translation>Faux</translation>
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
        <translation>Réinitialiser</translation>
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
        <translation>Réglez la durée de nettoyage, puis touchez &apos;-&gt;&apos;</translation>
    </message>
    <message>
        <source>Tray cleaning in progress</source>
        <translation>Nettoyage du bac en cours</translation>
    </message>
</context>
<context>
    <name>SerialNoWidget</name>
    <message>
        <source>Machine</source>
        <translation>Appareil</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>The serial number must be 1 to 32 letters, digits or &apos;-&apos;.</source>
        <translation>Le numéro de série doit compter 1 à 32 lettres, chiffres ou &apos;-&apos;.</translation>
    </message>
    <message>
        <source>Remove &apos;serial_flag&apos; file and restart</source>
        <translation>Supprimez le fichier &apos;serial_flag&apos; et redémarrez</translation>
    </message>
</context>
<context>
    <name>StatusInfoWidget</name>
    <message>
        <source>Send error logs</source>
        <translation>Envoyer les journaux</translation>
    </message>
    <message>
        <source>Do you want to send error log to Korvane?</source>
        <translation>Envoyer le journal d&apos;erreurs à Korvane ?</translation>
    </message>
</context>
<context>
    <name>SwitchWidget</name>
    <message>
        <source>Mask</source>
        <translation>Masque</translation>
    </message>
    <message>
        <source>Project Correct</source>
        <translation>Correction projection</translation>
    </message>
    <message>
        <source>Door</source>
        <translation>Porte</translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation>Inverser</translation>
    </message>
    <message>
        <source>NO Mask Image</source>
        <translation>Aucune image de masque</translation>
    </message>
    <message>
        <source>NO brellis File</source>
        <translation>Aucun fichier brellis</translation>
    </message>
    <message>
        <source>No found mask Image</source>
        <translation>Image de masque introuvable</translation>
    </message>
    <message>
        <source>No found brellis File</source>
        <translation>Fichier brellis introuvable</translation>
    </message>
</context>
<context>
    <name>TankDialog</name>
    <message>
        <source>Choose a tank</source>
        <translation>Choisir un bac</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmer</translation>
    </message>
</context>
<context>
    <name>TankRecordWidget</name>
    <message>
        <source>Tank(%1/%2)</source>
        <translation>Bac(%1/%2)</translation>
    </message>
    <message>
        <source>Do you want to delete the tank?</source>
        <translation>Supprimer le bac ?</translation>
    </message>
    <message>
        <source>Do you want to recount?</source>
        <translation>Remettre le compteur à zéro ?</translation>
    </message>
    <message>
        <source>This operation will clear the value of [Printing layers], please confirm that the new FEP film has been replaced.</source>
        <translation>Cette opération remet à zéro [Couches imprimées]. Confirmez que le nouveau film FEP est en place.</translation>
    </message>
</context>
<context>
    <name>TerminalWidget</name>
    <message>
        <source>Stastic IP</source>
        <translation>IP statique</translation>
    </message>
    <message>
        <source>Open sshd</source>
        <translation>Lancer sshd</translation>
    </message>
    <message>
        <source>InsideNet</source>
        <translation>Réseau int.</translation>
    </message>
    <message>
        <source>OutsideNet</source>
        <translation>Réseau ext.</translation>
    </message>
    <message>
        <source>Need reboot!</source>
        <translation>Redémarrage requis !</translation>
    </message>
</context>
<context>
    <name>TestWidget</name>
    <message>
        <source>InsideNet</source>
        <translation>Réseau int.</translation>
    </message>
    <message>
        <source>OutsideNet</source>
        <translation>Réseau ext.</translation>
    </message>
    <message>
        <source>sound</source>
        <translation>Son</translation>
    </message>
</context>
<context>
    <name>TimedExposureWidget</name>
    <message>
        <source>Lighting up the screen</source>
        <translation>Allumage de l&apos;écran</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
</context>
<context>
    <name>UpdateWidget</name>
    <message>
        <source>Checking for updates...</source>
        <translation>Recherche de mises à jour...</translation>
    </message>
    <message>
        <source>The update check failed. Please try again later.</source>
        <translation>La recherche de mises à jour a échoué. Veuillez réessayer plus tard.</translation>
    </message>
    <message>
        <source>No update server is set: updates come from a USB drive.</source>
        <translation>Aucun serveur de mise à jour n&apos;est défini : les mises à jour viennent d&apos;une clé USB.</translation>
    </message>
    <message>
        <source>Installed version: %1</source>
        <translation>Version installée : %1</translation>
    </message>
    <message>
        <source>kernel: </source>
        <translation>noyau : </translation>
    </message>
    <message>
        <source>control firmware: </source>
        <translation>micrologiciel de contrôle : </translation>
    </message>
    <message>
        <source>support libraries: </source>
        <translation>bibliothèques : </translation>
    </message>
    <message>
        <source>firmware: </source>
        <translation>micrologiciel : </translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Rechercher des mises à jour</translation>
    </message>
    <message>
        <source>Checking USB drive for updates...</source>
        <translation>Recherche de mises à jour sur la clé USB...</translation>
    </message>
    <message>
        <source>You&apos;re up to date</source>
        <translation>Tout est à jour</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Télécharger</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mise à jour</translation>
    </message>
    <message>
        <source>U Disk version:
</source>
        <translation>Version sur la clé USB :
</translation>
    </message>
    <message>
        <source>Current version is latest version.</source>
        <translation>La version actuelle est la plus récente.</translation>
    </message>
    <message>
        <source>Kernel file download failed</source>
        <translation>Échec du téléchargement du noyau</translation>
    </message>
    <message>
        <source>Control file download failed</source>
        <translation>Échec du téléchargement du fichier de contrôle</translation>
    </message>
    <message>
        <source>Library file download failed</source>
        <translation>Échec du téléchargement des bibliothèques</translation>
    </message>
    <message>
        <source>software file download failed</source>
        <translation>Échec du téléchargement du logiciel</translation>
    </message>
    <message>
        <source>Download successful.</source>
        <translation>Téléchargement réussi.</translation>
    </message>
    <message>
        <source>Download error.</source>
        <translation>Erreur de téléchargement.</translation>
    </message>
    <message>
        <source>Loading from U disk</source>
        <translation>Chargement depuis la clé USB</translation>
    </message>
    <message>
        <source>Download file Failed!</source>
        <translation>Échec du téléchargement !</translation>
    </message>
    <message>
        <source>Downloading kernel</source>
        <translation>Téléchargement du noyau</translation>
    </message>
    <message>
        <source>Downloading control firmware</source>
        <translation>Téléchargement du micrologiciel de contrôle</translation>
    </message>
    <message>
        <source>Downloading support library</source>
        <translation>Téléchargement des bibliothèques</translation>
    </message>
    <message>
        <source>Downloading firmware</source>
        <translation>Téléchargement du micrologiciel</translation>
    </message>
    <message>
        <source>The latest version on the server:
</source>
        <translation>Dernière version sur le serveur :
</translation>
    </message>
    <message>
        <source>Firmware update in progress, please wait.</source>
        <translation>Mise à jour du micrologiciel en cours, patientez.</translation>
    </message>
    <message>
        <source>Update complete! Please restart the printer</source>
        <translation>Mise à jour terminée ! Redémarrez l&apos;imprimante</translation>
    </message>
</context>
<context>
    <name>UsedTimeWidget</name>
    <message>
        <source>UV light: %1 h %2 min</source>
        <translation>Lumière UV : %1 h %2 min</translation>
    </message>
    <message>
        <source>Printed layers: %1</source>
        <translation>Couches imprimées : %1</translation>
    </message>
    <message>
        <source>Recount ?</source>
        <translation>Remettre à zéro ?</translation>
    </message>
</context>
<context>
    <name>WlanWidget</name>
    <message>
        <source>Password may only hold English letters, digits and signs</source>
        <translation>Le mot de passe ne peut contenir que des lettres anglaises, des chiffres et des signes</translation>
    </message>
    <message>
        <source>Password must contain 8 to 63 characters</source>
        <translation>Le mot de passe doit contenir de 8 à 63 caractères</translation>
    </message>
    <message>
        <source>WiFi network not found</source>
        <translation>Réseau WiFi introuvable</translation>
    </message>
    <message>
        <source>Show available networks</source>
        <translation>Afficher les réseaux disponibles</translation>
    </message>
    <message>
        <source>Wifi Device Invalid</source>
        <translation>Périphérique WiFi non valide</translation>
    </message>
    <message>
        <source>connection to %1 ?</source>
        <translation>Se connecter à %1 ?</translation>
    </message>
    <message>
        <source>Connecting to WiFi, please wait...</source>
        <translation>Connexion au WiFi, patientez...</translation>
    </message>
    <message>
        <source>WiFi connection timed out</source>
        <translation>Délai de connexion WiFi dépassé</translation>
    </message>
    <message>
        <source>WiFi connection failed</source>
        <translation>Échec de la connexion WiFi</translation>
    </message>
</context>
<context>
    <name>XYAdjustWidget</name>
    <message>
        <source>SVGX Size Adjust:</source>
        <translation>Ajustement taille SVGX :</translation>
    </message>
    <message>
        <source>Outline:</source>
        <translation>Bord :</translation>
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
