<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>DiskWidget</name>
    <message>
        <source>Print List</source>
        <translation>Lista de impresión</translation>
    </message>
    <message>
        <source>Print History</source>
        <translation>Historial</translation>
    </message>
    <message>
        <source>USB Memory</source>
        <translation>Memoria USB</translation>
    </message>
    <message>
        <source>Do you want to clear all files in the Print Queue?</source>
        <translation>¿Borrar todos los archivos de la cola de impresión?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Please wait a moment</source>
        <translation>Espere un momento</translation>
    </message>
</context>
<context>
    <name>ExposureTestWidget</name>
    <message>
        <source>Please set the time for exposure image, then click &apos;-&gt;&apos;</source>
        <translation>Ajuste el tiempo de la imagen de exposición y pulse &apos;-&gt;&apos;</translation>
    </message>
    <message>
        <source>Please set the exposure time, then click &apos;-&gt;&apos;</source>
        <translation>Ajuste el tiempo de exposición y pulse &apos;-&gt;&apos;</translation>
    </message>
    <message>
        <source>Exposure test active, please inspect LCD screen</source>
        <translation>Prueba de exposición activa, revise la pantalla LCD</translation>
    </message>
</context>
<context>
    <name>FileListWidget</name>
    <message>
        <source>Finding Model</source>
        <translation>Buscando modelos</translation>
    </message>
    <message>
        <source>No Printable Model</source>
        <translation>Ningún modelo imprimible</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Borrar todo</translation>
    </message>
    <message>
        <source>No print history.</source>
        <translation>No hay historial de impresión.</translation>
    </message>
    <message>
        <source>No files in queue.
Either send new print files form Mirolab or Insert USB drive with print files.</source>
        <translation>No hay archivos en la cola.
Envíe nuevos archivos desde Mirolab o inserte una memoria USB con archivos de impresión.</translation>
    </message>
    <message>
        <source>No file.</source>
        <translation>Ningún archivo.</translation>
    </message>
    <message>
        <source>Print History(%1)</source>
        <translation>Historial(%1)</translation>
    </message>
    <message>
        <source>Print Queue(%1)</source>
        <translation>Cola(%1)</translation>
    </message>
    <message>
        <source>USB Files(%1)</source>
        <translation>Archivos USB(%1)</translation>
    </message>
    <message>
        <source>Invalid model file</source>
        <translation>Archivo de modelo no válido</translation>
    </message>
    <message>
        <source>Do you want to clear all files?</source>
        <translation>¿Borrar todos los archivos?</translation>
    </message>
    <message>
        <source>Can&apos;t delete directory!</source>
        <translation>¡No se puede borrar la carpeta!</translation>
    </message>
    <message>
        <source>Can&apos;t delete directory, enter this directory!</source>
        <translation>No se puede borrar la carpeta, ¡ábrala!</translation>
    </message>
    <message>
        <source>Delete file ?</source>
        <translation>¿Borrar el archivo?</translation>
    </message>
    <message>
        <source>USB drive not found</source>
        <translation>No se encontró la memoria USB</translation>
    </message>
</context>
<context>
    <name>FileViewWidget</name>
    <message>
        <source>Incompatible print file. Ensure correct printer is selected on slicing software.</source>
        <translation>Archivo incompatible. Compruebe que ha elegido la impresora correcta en el software de laminado.</translation>
    </message>
    <message>
        <source>File version not recognized. Please update firmware</source>
        <translation>Versión de archivo no reconocida. Actualice el firmware</translation>
    </message>
    <message>
        <source>Model size out of range, whether to print ?</source>
        <translation>El modelo excede el área. ¿Imprimir?</translation>
    </message>
    <message>
        <source>Loading</source>
        <translation>Cargando</translation>
    </message>
    <message>
        <source>Insufficient memory</source>
        <translation>Memoria insuficiente</translation>
    </message>
    <message>
        <source>Failed to load file</source>
        <translation>No se pudo cargar el archivo</translation>
    </message>
    <message>
        <source>Delete file ?</source>
        <translation>¿Borrar el archivo?</translation>
    </message>
    <message>
        <source>USB drive not found</source>
        <translation>No se encontró la memoria USB</translation>
    </message>
    <message>
        <source>File name already exists, new name with suffix &quot;%1&quot;</source>
        <translation>El nombre ya existe; el nuevo llevará el sufijo &quot;%1&quot;</translation>
    </message>
    <message>
        <source>File copy error</source>
        <translation>Error al copiar el archivo</translation>
    </message>
    <message>
        <source>The file has been copied</source>
        <translation>El archivo se ha copiado</translation>
    </message>
</context>
<context>
    <name>FunctionWidget</name>
    <message>
        <source>Door</source>
        <translation>Puerta</translation>
    </message>
    <message>
        <source>Auto feed</source>
        <translation>Alimentación auto.</translation>
    </message>
    <message>
        <source>Box detect</source>
        <translation>Detección de caja</translation>
    </message>
    <message>
        <source>Resin detect</source>
        <translation>Detección de resina</translation>
    </message>
    <message>
        <source>Resin tips</source>
        <translation>Avisos de resina</translation>
    </message>
</context>
<context>
    <name>GuidanceWidget</name>
    <message>
        <source>Please scan the QR code for the Guidance</source>
        <translation>Escanee el código QR para ver la guía</translation>
    </message>
</context>
<context>
    <name>InputWidget</name>
    <message>
        <source>Please enter a new name...</source>
        <translation>Introduzca un nombre nuevo...</translation>
    </message>
    <message>
        <source>The name is already in use.
 Please enter another name.</source>
        <translation>El nombre ya está en uso.
 Introduzca otro nombre.</translation>
    </message>
</context>
<context>
    <name>InsideFileTestWidget</name>
    <message>
        <source>Stop</source>
        <translation>Parar</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Iniciar</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Anterior</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Siguiente</translation>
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
        <translation>Prueba de exposición</translation>
    </message>
    <message>
        <source>Resin Tank Film Tracking</source>
        <translation>Seguimiento de la película de la cubeta</translation>
    </message>
    <message>
        <source>Build Platform Leveling Guidance</source>
        <translation>Guía de nivelación de la plataforma</translation>
    </message>
</context>
<context>
    <name>MainWidget</name>
    <message>
        <source>Print</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Tray Clean</source>
        <translation>Limpieza</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Utilidades</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Sistema</translation>
    </message>
    <message>
        <source>Factory</source>
        <translation>Fábrica</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>File transfer failed. Please checkthe reason and try again.</source>
        <translation>La transferencia falló. Compruebe la causa e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Firmware update failed, current version is [%1]</source>
        <translation>Error al actualizar el firmware; versión actual [%1]</translation>
    </message>
    <message>
        <source>OEM firmware upgrade failed</source>
        <translation>Error al actualizar el firmware OEM</translation>
    </message>
    <message>
        <source>Storage fault: %1</source>
        <translation>Fallo de almacenamiento: %1</translation>
    </message>
    <message>
        <source>Error Code [%1]</source>
        <translation>Código de error [%1]</translation>
    </message>
    <message>
        <source>Print complete</source>
        <translation>Impresión terminada</translation>
    </message>
    <message>
        <source>Print canceled</source>
        <translation>Impresión cancelada</translation>
    </message>
    <message>
        <source>Print Error Code %1<byte value="xd"/>You can send error logs to report the problem.</source>
        <translation>Código de error de impresión %1<byte value="xd"/>Puede enviar los registros de errores para informar del problema.</translation>
    </message>
    <message>
        <source>Resin tank film life remaning: 50%. We recommendinspecting the film before your next print.</source>
        <translation>Vida restante de la película: 50 %. Recomendamos revisarla antes de la próxima impresión.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Resin tank film life remaning: 25%. We recommenoinspecting the film before your next print.</source>
        <translation>Vida restante de la película: 25 %. Recomendamos revisarla antes de la próxima impresión.</translation>
    </message>
    <message>
        <source>Resin tank film has reached total printed layers. To ensure print accuracy, we suggest replacing the film and resetting the layer count to zero.</source>
        <translation>La película ha alcanzado el total de capas. Para imprimir con precisión, sustitúyala y ponga el contador de capas a cero.</translation>
    </message>
    <message>
        <source>Ignore&amp;Continue</source>
        <translation>Ignorar</translation>
    </message>
    <message>
        <source>Reset to 0</source>
        <translation>Poner a 0</translation>
    </message>
    <message>
        <source>Send error logs</source>
        <translation>Enviar registros</translation>
    </message>
    <message>
        <source>Error log mail is not set up.</source>
        <translation>El correo de registros no está configurado.</translation>
    </message>
    <message>
        <source>Error logs sending failed.</source>
        <translation>No se pudieron enviar los registros.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Reintentar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>The cover is Opend!</source>
        <translation>¡La tapa está abierta!</translation>
    </message>
    <message>
        <source>Transfering file, please waiting.</source>
        <translation>Transfiriendo el archivo, espere.</translation>
    </message>
    <message>
        <source>Connecting to the cloud failed.</source>
        <translation>No se pudo conectar con la nube.</translation>
    </message>
    <message>
        <source>kernel,</source>
        <translation>kernel,</translation>
    </message>
    <message>
        <source>control firmware,</source>
        <translation>firmware de control,</translation>
    </message>
    <message>
        <source>support libraries,</source>
        <translation>bibliotecas,</translation>
    </message>
    <message>
        <source>firmware,</source>
        <translation>firmware,</translation>
    </message>
    <message>
        <source>] update available, would you like to install now? </source>
        <translation>] actualización disponible. ¿Instalar ahora? </translation>
    </message>
    <message>
        <source>Ethernet connection timed out</source>
        <translation>Tiempo de conexión Ethernet agotado</translation>
    </message>
    <message>
        <source>Ethernet connection error</source>
        <translation>Error de conexión Ethernet</translation>
    </message>
    <message>
        <source>Printing parameter successfully loaded.</source>
        <translation>Parámetros de impresión cargados.</translation>
    </message>
    <message>
        <source>Printing parameter failed to load.</source>
        <translation>No se pudieron cargar los parámetros de impresión.</translation>
    </message>
    <message>
        <source>Printer config successfully loaded.</source>
        <translation>Configuración de la impresora cargada.</translation>
    </message>
    <message>
        <source>Printer config failed to load.</source>
        <translation>No se pudo cargar la configuración de la impresora.</translation>
    </message>
    <message>
        <source>General config successfully loaded.</source>
        <translation>Configuración general cargada.</translation>
    </message>
    <message>
        <source>General config failed to load.</source>
        <translation>No se pudo cargar la configuración general.</translation>
    </message>
    <message>
        <source>%1 Load successful</source>
        <translation>%1 cargado correctamente</translation>
    </message>
    <message>
        <source>Load Brellis File ?</source>
        <translation>¿Cargar el archivo Brellis?</translation>
    </message>
    <message>
        <source>Copy file fail</source>
        <translation>Error al copiar el archivo</translation>
    </message>
    <message>
        <source>The file has been copied</source>
        <translation>El archivo se ha copiado</translation>
    </message>
</context>
<context>
    <name>PlaceholderWidget</name>
    <message>
        <source>Serial Number</source>
        <translation>Número de serie</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Print List</source>
        <translation>Lista de impresión</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Imprimiendo</translation>
    </message>
    <message>
        <source>Print Details</source>
        <translation>Detalles</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Utilidades</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Tray Clean</source>
        <translation>Limpieza</translation>
    </message>
    <message>
        <source>Exposure Test</source>
        <translation>Prueba de exposición</translation>
    </message>
    <message>
        <source>Print Info</source>
        <translation>Info de impresión</translation>
    </message>
    <message>
        <source>Resin Tank Film Tracking</source>
        <translation>Seguimiento de la película de la cubeta</translation>
    </message>
    <message>
        <source>Build Platform Leveling Guidance</source>
        <translation>Guía de nivelación de la plataforma</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Hotspot</source>
        <translation>Punto de acceso</translation>
    </message>
    <message>
        <source>Functions</source>
        <translation>Funciones</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Sistema</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>Service</source>
        <translation>Servicio</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Machine Name</source>
        <translation>Nombre del equipo</translation>
    </message>
    <message>
        <source>Factory Reset</source>
        <translation>Restablecer</translation>
    </message>
    <message>
        <source>Factory</source>
        <translation>Fábrica</translation>
    </message>
    <message>
        <source>Projection</source>
        <translation>Proyección</translation>
    </message>
    <message>
        <source>Gray Image</source>
        <translation>Imagen gris</translation>
    </message>
    <message>
        <source>Adjust</source>
        <translation>Ajustar</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Prueba</translation>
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
        <translation>Rotor bloqueado</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Recorrido</translation>
    </message>
    <message>
        <source>Switch</source>
        <translation>Interruptor</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Luz</translation>
    </message>
    <message>
        <source>Light Standard</source>
        <translation>Luz estándar</translation>
    </message>
    <message>
        <source>Mask Test</source>
        <translation>Prueba de máscara</translation>
    </message>
    <message>
        <source>Light Current</source>
        <translation>Corriente de luz</translation>
    </message>
    <message>
        <source>Developer Settings</source>
        <translation>Desarrollador</translation>
    </message>
    <message>
        <source>Layer Test</source>
        <translation>Prueba de capa</translation>
    </message>
</context>
<context>
    <name>PopupDialog</name>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>Olvidar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimizar</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Cancelar</translation>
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
        <translation>Tiempo estimado</translation>
    </message>
    <message>
        <source>Layer Thickness</source>
        <translation>Grosor de capa</translation>
    </message>
    <message>
        <source>Base Time</source>
        <translation>Tiempo base</translation>
    </message>
    <message>
        <source>Attach Time</source>
        <translation>Tiempo de adhesión</translation>
    </message>
    <message>
        <source>Attach Layer</source>
        <translation>Capas de adhesión</translation>
    </message>
    <message>
        <source>Gradual Time Layers(s)</source>
        <translation>Capas de transición</translation>
    </message>
</context>
<context>
    <name>PrintWidget</name>
    <message>
        <source>Are you sure you want to pause the print job?</source>
        <translation>¿Seguro que desea pausar la impresión?</translation>
    </message>
    <message>
        <source>Are you sure you want to cancel the print job?</source>
        <translation>¿Seguro que desea cancelar la impresión?</translation>
    </message>
</context>
<context>
    <name>ResidueWidget</name>
    <message>
        <source>Set tray cleaning time, then click &apos;-&gt;&apos;</source>
        <translation>Ajuste el tiempo de limpieza y pulse &apos;-&gt;&apos;</translation>
    </message>
    <message>
        <source>Tray cleaning in progress</source>
        <translation>Limpieza de la cubeta en curso</translation>
    </message>
</context>
<context>
    <name>StatusInfoWidget</name>
    <message>
        <source>Send error logs</source>
        <translation>Enviar registros</translation>
    </message>
    <message>
        <source>Do you want to send error log to Korvane?</source>
        <translation>¿Enviar el registro de errores a Korvane?</translation>
    </message>
</context>
<context>
    <name>TankDialog</name>
    <message>
        <source>Choose a tank</source>
        <translation>Elija una cubeta</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmar</translation>
    </message>
</context>
<context>
    <name>TankRecordWidget</name>
    <message>
        <source>Tank(%1/%2)</source>
        <translation>Cubeta(%1/%2)</translation>
    </message>
    <message>
        <source>Do you want to delete the tank?</source>
        <translation>¿Borrar la cubeta?</translation>
    </message>
    <message>
        <source>Do you want to recount?</source>
        <translation>¿Reiniciar el recuento?</translation>
    </message>
    <message>
        <source>This operation will clear the value of [Printing layers], please confirm that the new FEP film has been replaced.</source>
        <translation>Esto pondrá a cero [Capas impresas]. Confirme que ha colocado una película FEP nueva.</translation>
    </message>
</context>
<context>
    <name>TimedExposureWidget</name>
    <message>
        <source>Lighting up the screen</source>
        <translation>Encendiendo la pantalla</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminado</translation>
    </message>
</context>
<context>
    <name>UpdateWidget</name>
    <message>
        <source>kernel: </source>
        <translation>kernel: </translation>
    </message>
    <message>
        <source>control firmware: </source>
        <translation>firmware de control: </translation>
    </message>
    <message>
        <source>support libraries: </source>
        <translation>bibliotecas: </translation>
    </message>
    <message>
        <source>firmware: </source>
        <translation>firmware: </translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Buscar actualizaciones</translation>
    </message>
    <message>
        <source>Checking USB drive for updates...</source>
        <translation>Buscando actualizaciones en la memoria USB...</translation>
    </message>
    <message>
        <source>You&apos;re up to date</source>
        <translation>Está actualizado</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Descargar</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>U Disk version:
</source>
        <translation>Versión en la memoria USB:
</translation>
    </message>
    <message>
        <source>Current version is latest version.</source>
        <translation>La versión actual es la más reciente.</translation>
    </message>
    <message>
        <source>Kernel file download failed</source>
        <translation>Error al descargar el archivo del kernel</translation>
    </message>
    <message>
        <source>Control file download failed</source>
        <translation>Error al descargar el archivo de control</translation>
    </message>
    <message>
        <source>Library file download failed</source>
        <translation>Error al descargar el archivo de bibliotecas</translation>
    </message>
    <message>
        <source>software file download failed</source>
        <translation>Error al descargar el archivo de software</translation>
    </message>
    <message>
        <source>Download successful.</source>
        <translation>Descarga correcta.</translation>
    </message>
    <message>
        <source>Download error.</source>
        <translation>Error de descarga.</translation>
    </message>
    <message>
        <source>Loading from U disk</source>
        <translation>Cargando desde la memoria USB</translation>
    </message>
    <message>
        <source>Download file Failed!</source>
        <translation>¡Error al descargar el archivo!</translation>
    </message>
    <message>
        <source>Downloading kernel</source>
        <translation>Descargando el kernel</translation>
    </message>
    <message>
        <source>Downloading control firmware</source>
        <translation>Descargando el firmware de control</translation>
    </message>
    <message>
        <source>Downloading support library</source>
        <translation>Descargando las bibliotecas</translation>
    </message>
    <message>
        <source>Downloading firmware</source>
        <translation>Descargando el firmware</translation>
    </message>
    <message>
        <source>The latest version on the server:
</source>
        <translation>Última versión en el servidor:
</translation>
    </message>
    <message>
        <source>Firmware update in progress, please wait.</source>
        <translation>Actualizando el firmware, espere.</translation>
    </message>
    <message>
        <source>Update complete! Please restart the printer</source>
        <translation>¡Actualización terminada! Reinicie la impresora</translation>
    </message>
</context>
<context>
    <name>UsedTimeWidget</name>
    <message>
        <source>UV light: %1 h %2 min</source>
        <translation>Luz UV: %1 h %2 min</translation>
    </message>
    <message>
        <source>Printed layers: %1</source>
        <translation>Capas impresas: %1</translation>
    </message>
    <message>
        <source>Recount ?</source>
        <translation>¿Reiniciar el recuento?</translation>
    </message>
</context>
</TS>
