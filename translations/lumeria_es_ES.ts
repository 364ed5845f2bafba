<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>DeveloperSettingWidget</name>
    <message>
        <source>Drop</source>
        <translation>Bajar</translation>
    </message>
    <message>
        <source>Lift</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Otros</translation>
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
        <translation>Prueba</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>lifting</source>
        <translation>subiendo</translation>
    </message>
    <message>
        <source>dropping</source>
        <translation>bajando</translation>
    </message>
    <message>
        <source>done</source>
        <translation>hecho</translation>
    </message>
    <message>
        <source>stopped: the move did not end</source>
        <translation>detenido: el movimiento no terminó</translation>
    </message>
    <message>
        <source>%1 mm</source>
        <translation>%1 mm</translation>
    </message>
    <message>
        <source>Z status:</source>
        <translation>Estado Z:</translation>
    </message>
    <message>
        <source>Z pos:</source>
        <translation>Pos. Z:</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>Error al exportar</translation>
    </message>
    <message>
        <source>Not saved: %1 must lie within %2 and %3</source>
        <translation>No guardado: %1 debe estar entre %2 y %3</translation>
    </message>
</context>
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
    <name>FactoryResetWidget</name>
    <message>
        <source>Factory reset</source>
        <translation>Restablecer</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Erase internal model file</source>
        <translation>Borrar los modelos internos</translation>
    </message>
    <message>
        <source>Erase the Wi-Fi passwords, the hotspot password, the cloud registration and the settings?</source>
        <translation>¿Borrar las contraseñas Wi-Fi, la del punto de acceso, el registro en la nube y los ajustes?</translation>
    </message>
    <message>
        <source>Erasing the Wi-Fi passwords ...</source>
        <translation>Borrando las contraseñas Wi-Fi ...</translation>
    </message>
    <message>
        <source>Restoring the default settings ...</source>
        <translation>Restaurando los ajustes predeterminados ...</translation>
    </message>
    <message>
        <source>Erasing the model files ...</source>
        <translation>Borrando los archivos de modelo ...</translation>
    </message>
    <message>
        <source>Factory reset complete</source>
        <translation>Restablecimiento de fábrica completado</translation>
    </message>
    <message>
        <source>Factory reset failed: files could not be written</source>
        <translation>Error de restablecimiento: archivos no escritos</translation>
    </message>
</context>
<context>
    <name>FactoryWidget</name>
    <message>
        <source>Time</source>
        <translation>Hora</translation>
    </message>
    <message>
        <source>Projection</source>
        <translation>Proyección</translation>
    </message>
    <message>
        <source>ADC</source>
        <translation>ADC</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Luz</translation>
    </message>
    <message>
        <source>Switch</source>
        <translation>Interruptor</translation>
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
        <translation>Actualizando FPGA</translation>
    </message>
    <message>
        <source>need %1</source>
        <translation>falta %1</translation>
    </message>
    <message>
        <source>FPGA upgrade succeeded</source>
        <translation>FPGA actualizada</translation>
    </message>
    <message>
        <source>FPGA upgrade failed (%1)</source>
        <translation>Error al actualizar la FPGA (%1)</translation>
    </message>
    <message>
        <source>LED AD: %1V; PRT AD: %2V</source>
        <translation>LED AD: %1V; PRT AD: %2V</translation>
    </message>
    <message>
        <source>Error Code [%1]</source>
        <translation>Código de error [%1]</translation>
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
    <name>HotspotWidget</name>
    <message>
        <source>Hotspot name is empty</source>
        <translation>El nombre del punto de acceso está vacío</translation>
    </message>
    <message>
        <source>Hotspot name is greater than 16</source>
        <translation>El nombre tiene más de 16 caracteres</translation>
    </message>
    <message>
        <source>Hotspot name may only hold English letters, digits and signs</source>
        <translation>El nombre solo admite letras inglesas, cifras y signos</translation>
    </message>
    <message>
        <source>Password is less than 8</source>
        <translation>La contraseña tiene menos de 8 caracteres</translation>
    </message>
    <message>
        <source>Password is greater than 63</source>
        <translation>La contraseña tiene más de 63 caracteres</translation>
    </message>
    <message>
        <source>Password may only hold English letters, digits and signs</source>
        <translation>La contraseña solo admite letras inglesas, cifras y signos</translation>
    </message>
    <message>
        <source>Hotspot name required</source>
        <translation>Se requiere un nombre</translation>
    </message>
    <message>
        <source>Hotspot name must be less than 16 characters</source>
        <translation>El nombre debe tener menos de 16 caracteres</translation>
    </message>
    <message>
        <source>Password must contain more than 8 characters</source>
        <translation>La contraseña debe tener más de 8 caracteres</translation>
    </message>
    <message>
        <source>Password must contain at most 63 characters</source>
        <translation>La contraseña debe tener como máximo 63 caracteres</translation>
    </message>
    <message>
        <source>Hotspot</source>
        <translation>Punto de acceso</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>Hotspot on, please wait ...</source>
        <translation>Activando el punto de acceso, espere...</translation>
    </message>
    <message>
        <source>Hotspot start timeout</source>
        <translation>Tiempo agotado al activar el punto de acceso</translation>
    </message>
    <message>
        <source>Hotspot start failed</source>
        <translation>No se pudo activar el punto de acceso</translation>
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
    <name>LanguageWidget</name>
    <message>
        <source>Failed to change language.</source>
        <translation>No se pudo cambiar el idioma.</translation>
    </message>
</context>
<context>
    <name>LightCurrentWidget</name>
    <message>
        <source>Lighting up the screen</source>
        <translation>Encendiendo la pantalla</translation>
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
        <translation>Unidad</translation>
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
        <translation>Ciclo de trabajo</translation>
    </message>
</context>
<context>
    <name>LightStdWidget</name>
    <message>
        <source>sampling interval:</source>
        <translation>Intervalo de muestreo:</translation>
    </message>
    <message>
        <source>Del Data</source>
        <translation>Borrar datos</translation>
    </message>
    <message>
        <source>Save Data</source>
        <translation>Guardar datos</translation>
    </message>
    <message>
        <source>Close UVLight</source>
        <translation>Apagar luz UV</translation>
    </message>
    <message>
        <source>Open UVLight</source>
        <translation>Encender luz UV</translation>
    </message>
    <message>
        <source>Delete the light calibration table?</source>
        <translation>¿Borrar la tabla de calibración de luz?</translation>
    </message>
    <message>
        <source>show 255 gray Image</source>
        <translation>Mostrando imagen gris 255</translation>
    </message>
</context>
<context>
    <name>LockRotorWidget</name>
    <message>
        <source>Stop</source>
        <translation>Parar</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Iniciar</translation>
    </message>
    <message>
        <source>Lock rotor time</source>
        <translation>Tiempo de bloqueo</translation>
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
        <translation>Acerca de</translation>
    </message>
</context>
<context>
    <name>MachineNameWidget</name>
    <message>
        <source>Enter a new name:</source>
        <translation>Nuevo nombre:</translation>
    </message>
</context>
<context>
    <name>MainSetting</name>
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
        <source>No network or udisk was detected</source>
        <translation>No se detectó red ni memoria USB</translation>
    </message>
    <message>
        <source>USB drive not found</source>
        <translation>No se encontró la memoria USB</translation>
    </message>
    <message>
        <source>Cloud</source>
        <translation>Nube</translation>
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
        <translation>Gris:</translation>
    </message>
    <message>
        <source>show</source>
        <translation>Mostrar</translation>
    </message>
</context>
<context>
    <name>MotorWidget</name>
    <message>
        <source>Range</source>
        <translation>Recorrido</translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation>Paso</translation>
    </message>
    <message>
        <source>tranfer data</source>
        <translation>Transferir datos</translation>
    </message>
    <message>
        <source>Lock Rotor</source>
        <translation>Rotor bloqueado</translation>
    </message>
</context>
<context>
    <name>NetWorkSelectWidget</name>
    <message>
        <source>Network</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Hotspot</source>
        <translation>Punto de acceso</translation>
    </message>
    <message>
        <source>Ethernet</source>
        <translation>Ethernet</translation>
    </message>
    <message>
        <source>State : connected
</source>
        <translation>Estado: conectado
</translation>
    </message>
    <message>
        <source>State : disconnected
</source>
        <translation>Estado: desconectado
</translation>
    </message>
    <message>
        <source>Connection method: Insert the network cable into the network cable interface on the side of the machine.
</source>
        <translation>Conexión: inserte el cable de red en el puerto de red del lateral de la máquina.
</translation>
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
    <name>ProjectorWidget</name>
    <message>
        <source>Gray Image</source>
        <translation>Imagen gris</translation>
    </message>
    <message>
        <source>GridLine</source>
        <translation>Cuadrícula</translation>
    </message>
    <message>
        <source>ABC</source>
        <translation>ABC</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versión</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Prueba</translation>
    </message>
    <message>
        <source>Adjust</source>
        <translation>Ajustar</translation>
    </message>
    <message>
        <source>Stripe</source>
        <translation>Franjas</translation>
    </message>
    <message>
        <source>Midpoint</source>
        <translation>Punto medio</translation>
    </message>
    <message>
        <source>UDisk Img</source>
        <translation>Imagen USB</translation>
    </message>
    <message>
        <source>280Point</source>
        <translation>280Point</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Calibración</translation>
    </message>
    <message>
        <source>correct : %1</source>
        <translation>corrección: %1</translation>
    </message>
    <message>
        <source>Not uDiskTest image</source>
        <translation>No es una imagen de prueba USB</translation>
    </message>
    <message>
        <source>File is missing %1</source>
        <translation>Falta el archivo %1</translation>
    </message>
    <message>
        <source>transfering...</source>
        <translation>Transfiriendo...</translation>
    </message>
    <message>
        <source>True</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>False</source>
        <translation>No</translation>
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
        <translation>Restablecer</translation>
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
        <translation>Ajuste el tiempo de limpieza y pulse &apos;-&gt;&apos;</translation>
    </message>
    <message>
        <source>Tray cleaning in progress</source>
        <translation>Limpieza de la cubeta en curso</translation>
    </message>
</context>
<context>
    <name>SerialNoWidget</name>
    <message>
        <source>Machine</source>
        <translation>Equipo</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>The serial number must be 1 to 32 letters, digits or &apos;-&apos;.</source>
        <translation>El número de serie debe tener de 1 a 32 letras, cifras o &apos;-&apos;.</translation>
    </message>
    <message>
        <source>Remove &apos;serial_flag&apos; file and restart</source>
        <translation>Quite el archivo &apos;serial_flag&apos; y reinicie</translation>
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
    <name>SwitchWidget</name>
    <message>
        <source>Mask</source>
        <translation>Máscara</translation>
    </message>
    <message>
        <source>Project Correct</source>
        <translation>Corrección de proyección</translation>
    </message>
    <message>
        <source>Door</source>
        <translation>Puerta</translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation>Invertir</translation>
    </message>
    <message>
        <source>NO Mask Image</source>
        <translation>Sin imagen de máscara</translation>
    </message>
    <message>
        <source>NO brellis File</source>
        <translation>Sin archivo brellis</translation>
    </message>
    <message>
        <source>No found mask Image</source>
        <translation>No se encontró la imagen de máscara</translation>
    </message>
    <message>
        <source>No found brellis File</source>
        <translation>No se encontró el archivo brellis</translation>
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
    <name>TerminalWidget</name>
    <message>
        <source>Stastic IP</source>
        <translation>IP estática</translation>
    </message>
    <message>
        <source>Open sshd</source>
        <translation>Abrir sshd</translation>
    </message>
    <message>
        <source>InsideNet</source>
        <translation>Red interna</translation>
    </message>
    <message>
        <source>OutsideNet</source>
        <translation>Red externa</translation>
    </message>
    <message>
        <source>Need reboot!</source>
        <translation>¡Hay que reiniciar!</translation>
    </message>
</context>
<context>
    <name>TestWidget</name>
    <message>
        <source>InsideNet</source>
        <translation>Red interna</translation>
    </message>
    <message>
        <source>OutsideNet</source>
        <translation>Red externa</translation>
    </message>
    <message>
        <source>sound</source>
        <translation>Sonido</translation>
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
        <source>Checking for updates...</source>
        <translation>Buscando actualizaciones...</translation>
    </message>
    <message>
        <source>The update check failed. Please try again later.</source>
        <translation>La búsqueda de actualizaciones ha fallado. Inténtelo de nuevo más tarde.</translation>
    </message>
    <message>
        <source>No update server is set: updates come from a USB drive.</source>
        <translation>No hay ningún servidor de actualizaciones configurado: las actualizaciones llegan desde una unidad USB.</translation>
    </message>
    <message>
        <source>Installed version: %1</source>
        <translation>Versión instalada: %1</translation>
    </message>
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
<context>
    <name>WlanWidget</name>
    <message>
        <source>Password may only hold English letters, digits and signs</source>
        <translation>La contraseña solo admite letras inglesas, cifras y signos</translation>
    </message>
    <message>
        <source>Password must contain 8 to 63 characters</source>
        <translation>La contraseña debe tener entre 8 y 63 caracteres</translation>
    </message>
    <message>
        <source>WiFi network not found</source>
        <translation>No se encontró la red WiFi</translation>
    </message>
    <message>
        <source>Show available networks</source>
        <translation>Mostrar redes disponibles</translation>
    </message>
    <message>
        <source>Wifi Device Invalid</source>
        <translation>Dispositivo WiFi no válido</translation>
    </message>
    <message>
        <source>connection to %1 ?</source>
        <translation>¿Conectar a %1?</translation>
    </message>
    <message>
        <source>Connecting to WiFi, please wait...</source>
        <translation>Conectando a la WiFi, espere...</translation>
    </message>
    <message>
        <source>WiFi connection timed out</source>
        <translation>Tiempo de conexión WiFi agotado</translation>
    </message>
    <message>
        <source>WiFi connection failed</source>
        <translation>Error de conexión WiFi</translation>
    </message>
</context>
<context>
    <name>XYAdjustWidget</name>
    <message>
        <source>SVGX Size Adjust:</source>
        <translation>Ajuste de tamaño SVGX:</translation>
    </message>
    <message>
        <source>Outline:</source>
        <translation>Borde:</translation>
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
