<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_PT">
<context>
    <name>DeveloperSettingWidget</name>
    <message>
        <source>Drop</source>
        <translation>Descer</translation>
    </message>
    <message>
        <source>Lift</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Outros</translation>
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
        <translation>Teste</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>lifting</source>
        <translation>a subir</translation>
    </message>
    <message>
        <source>dropping</source>
        <translation>a descer</translation>
    </message>
    <message>
        <source>done</source>
        <translation>concluído</translation>
    </message>
    <message>
        <source>stopped: the move did not end</source>
        <translation>parado: o movimento não terminou</translation>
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
        <translation>Falha na exportação</translation>
    </message>
    <message>
        <source>Not saved: %1 must lie within %2 and %3</source>
        <translation>Não guardado: %1 tem de estar entre %2 e %3</translation>
    </message>
</context>
<context>
    <name>DiskWidget</name>
    <message>
        <source>Print List</source>
        <translation>Lista de impressão</translation>
    </message>
    <message>
        <source>Print History</source>
        <translation>Histórico</translation>
    </message>
    <message>
        <source>USB Memory</source>
        <translation>Memória USB</translation>
    </message>
    <message>
        <source>Do you want to clear all files in the Print Queue?</source>
        <translation>Limpar todos os ficheiros da fila de impressão?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sim</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Please wait a moment</source>
        <translation>Aguarde um momento</translation>
    </message>
</context>
<context>
    <name>ExposureTestWidget</name>
    <message>
        <source>Please set the time for exposure image, then click &apos;-&gt;&apos;</source>
        <translation>Defina o tempo da imagem de exposição e toque em &apos;-&gt;&apos;</translation>
    </message>
    <message>
        <source>Please set the exposure time, then click &apos;-&gt;&apos;</source>
        <translation>Defina o tempo de exposição e toque em &apos;-&gt;&apos;</translation>
    </message>
    <message>
        <source>Exposure test active, please inspect LCD screen</source>
        <translation>Teste de exposição ativo, verifique o ecrã LCD</translation>
    </message>
</context>
<context>
    <name>FactoryResetWidget</name>
    <message>
        <source>Factory reset</source>
        <translation>Repor fábrica</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Repor</translation>
    </message>
    <message>
        <source>Erase internal model file</source>
        <translation>Apagar os modelos internos</translation>
    </message>
    <message>
        <source>Erase the Wi-Fi passwords, the hotspot password, the cloud registration and the settings?</source>
        <translation>Apagar as palavras-passe Wi-Fi, a do hotspot, o registo na nuvem e as definições?</translation>
    </message>
    <message>
        <source>Erasing the Wi-Fi passwords ...</source>
        <translation>A apagar as palavras-passe Wi-Fi ...</translation>
    </message>
    <message>
        <source>Restoring the default settings ...</source>
        <translation>A repor as predefinições ...</translation>
    </message>
    <message>
        <source>Erasing the model files ...</source>
        <translation>A apagar os ficheiros de modelo ...</translation>
    </message>
    <message>
        <source>Factory reset complete</source>
        <translation>Reposição de fábrica concluída</translation>
    </message>
    <message>
        <source>Factory reset failed: files could not be written</source>
        <translation>Reposição falhou: ficheiros não gravados</translation>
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
        <translation>Projeção</translation>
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
        <translation>A atualizar a FPGA</translation>
    </message>
    <message>
        <source>need %1</source>
        <translation>falta %1</translation>
    </message>
    <message>
        <source>FPGA upgrade succeeded</source>
        <translation>FPGA atualizada</translation>
    </message>
    <message>
        <source>FPGA upgrade failed (%1)</source>
        <translation>Falha na atualização da FPGA (%1)</translation>
    </message>
    <message>
        <source>LED AD: %1V; PRT AD: %2V</source>
        <translation>LED AD: %1V; PRT AD: %2V</translation>
    </message>
    <message>
        <source>Error Code [%1]</source>
        <translation>Código de erro [%1]</translation>
    </message>
</context>
<context>
    <name>FileListWidget</name>
    <message>
        <source>Finding Model</source>
        <translation>A procurar modelos</translation>
    </message>
    <message>
        <source>No Printable Model</source>
        <translation>Nenhum modelo imprimível</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Limpar tudo</translation>
    </message>
    <message>
        <source>No print history.</source>
        <translation>Sem histórico de impressão.</translation>
    </message>
    <message>
        <source>No files in queue.
Either send new print files form Mirolab or Insert USB drive with print files.</source>
        <translation>Não há ficheiros na fila.
Envie novos ficheiros a partir do Mirolab ou insira uma pen USB com ficheiros de impressão.</translation>
    </message>
    <message>
        <source>No file.</source>
        <translation>Nenhum ficheiro.</translation>
    </message>
    <message>
        <source>Print History(%1)</source>
        <translation>Histórico(%1)</translation>
    </message>
    <message>
        <source>Print Queue(%1)</source>
        <translation>Fila(%1)</translation>
    </message>
    <message>
        <source>USB Files(%1)</source>
        <translation>Ficheiros USB(%1)</translation>
    </message>
    <message>
        <source>Invalid model file</source>
        <translation>Ficheiro de modelo inválido</translation>
    </message>
    <message>
        <source>Do you want to clear all files?</source>
        <translation>Limpar todos os ficheiros?</translation>
    </message>
    <message>
        <source>Can&apos;t delete directory!</source>
        <translation>Não é possível eliminar a pasta!</translation>
    </message>
    <message>
        <source>Can&apos;t delete directory, enter this directory!</source>
        <translation>Não é possível eliminar a pasta, abra-a!</translation>
    </message>
    <message>
        <source>Delete file ?</source>
        <translation>Eliminar o ficheiro?</translation>
    </message>
    <message>
        <source>USB drive not found</source>
        <translation>Pen USB não encontrada</translation>
    </message>
</context>
<context>
    <name>FileViewWidget</name>
    <message>
        <source>Incompatible print file. Ensure correct printer is selected on slicing software.</source>
        <translation>Ficheiro de impressão incompatível. Confirme que escolheu a impressora correta no software de fatiamento.</translation>
    </message>
    <message>
        <source>File version not recognized. Please update firmware</source>
        <translation>Versão do ficheiro não reconhecida. Atualize o firmware</translation>
    </message>
    <message>
        <source>Model size out of range, whether to print ?</source>
        <translation>Modelo fora da área. Imprimir mesmo assim?</translation>
    </message>
    <message>
        <source>Loading</source>
        <translation>A carregar</translation>
    </message>
    <message>
        <source>Insufficient memory</source>
        <translation>Memória insuficiente</translation>
    </message>
    <message>
        <source>Failed to load file</source>
        <translation>Falha ao carregar o ficheiro</translation>
    </message>
    <message>
        <source>Delete file ?</source>
        <translation>Eliminar o ficheiro?</translation>
    </message>
    <message>
        <source>USB drive not found</source>
        <translation>Pen USB não encontrada</translation>
    </message>
    <message>
        <source>File name already exists, new name with suffix &quot;%1&quot;</source>
        <translation>O nome já existe; o novo terá o sufixo &quot;%1&quot;</translation>
    </message>
    <message>
        <source>File copy error</source>
        <translation>Erro ao copiar o ficheiro</translation>
    </message>
    <message>
        <source>The file has been copied</source>
        <translation>O ficheiro foi copiado</translation>
    </message>
</context>
<context>
    <name>FunctionWidget</name>
    <message>
        <source>Door</source>
        <translation>Porta</translation>
    </message>
    <message>
        <source>Auto feed</source>
        <translation>Alimentação auto.</translation>
    </message>
    <message>
        <source>Box detect</source>
        <translation>Deteção de caixa</translation>
    </message>
    <message>
        <source>Resin detect</source>
        <translation>Deteção de resina</translation>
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
        <translation>Leia o código QR para ver o guia</translation>
    </message>
</context>
<context>
    <name>HotspotWidget</name>
    <message>
        <source>Hotspot name is empty</source>
        <translation>O nome do hotspot está vazio</translation>
    </message>
    <message>
        <source>Hotspot name is greater than 16</source>
        <translation>O nome tem mais de 16 caracteres</translation>
    </message>
    <message>
        <source>Hotspot name may only hold English letters, digits and signs</source>
        <translation>O nome só pode ter letras inglesas, algarismos e sinais</translation>
    </message>
    <message>
        <source>Password is less than 8</source>
        <translation>A palavra-passe tem menos de 8 caracteres</translation>
    </message>
    <message>
        <source>Password is greater than 63</source>
        <translation>A palavra-passe tem mais de 63 caracteres</translation>
    </message>
    <message>
        <source>Password may only hold English letters, digits and signs</source>
        <translation>A palavra-passe só pode ter letras inglesas, algarismos e sinais</translation>
    </message>
    <message>
        <source>Hotspot name required</source>
        <translation>Nome do hotspot obrigatório</translation>
    </message>
    <message>
        <source>Hotspot name must be less than 16 characters</source>
        <translation>O nome deve ter menos de 16 caracteres</translation>
    </message>
    <message>
        <source>Password must contain more than 8 characters</source>
        <translation>A palavra-passe deve ter mais de 8 caracteres</translation>
    </message>
    <message>
        <source>Password must contain at most 63 characters</source>
        <translation>A palavra-passe deve ter no máximo 63 caracteres</translation>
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
        <translation>Palavra-passe</translation>
    </message>
    <message>
        <source>Hotspot on, please wait ...</source>
        <translation>A ligar o hotspot, aguarde...</translation>
    </message>
    <message>
        <source>Hotspot start timeout</source>
        <translation>Tempo esgotado ao ligar o hotspot</translation>
    </message>
    <message>
        <source>Hotspot start failed</source>
        <translation>Falha ao ligar o hotspot</translation>
    </message>
</context>
<context>
    <name>InputWidget</name>
    <message>
        <source>Please enter a new name...</source>
        <translation>Introduza um novo nome...</translation>
    </message>
    <message>
        <source>The name is already in use.
 Please enter another name.</source>
        <translation>O nome já está em uso.
 Introduza outro nome.</translation>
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
        <translation>Seguinte</translation>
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
        <translation>Não foi possível mudar o idioma.</translation>
    </message>
</context>
<context>
    <name>LightCurrentWidget</name>
    <message>
        <source>Lighting up the screen</source>
        <translation>A iluminar o ecrã</translation>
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
        <translation>Unidade</translation>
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
        <translation>Ciclo de trabalho</translation>
    </message>
</context>
<context>
    <name>LightStdWidget</name>
    <message>
        <source>sampling interval:</source>
        <translation>Intervalo de amostragem:</translation>
    </message>
    <message>
        <source>Del Data</source>
        <translation>Apagar dados</translation>
    </message>
    <message>
        <source>Save Data</source>
        <translation>Guardar dados</translation>
    </message>
    <message>
        <source>Close UVLight</source>
        <translation>Desligar UV</translation>
    </message>
    <message>
        <source>Open UVLight</source>
        <translation>Ligar UV</translation>
    </message>
    <message>
        <source>Delete the light calibration table?</source>
        <translation>Eliminar a tabela de calibração da luz?</translation>
    </message>
    <message>
        <source>show 255 gray Image</source>
        <translation>Imagem cinzenta 255</translation>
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
        <translation>Tempo de bloqueio</translation>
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
        <translation>Sobre</translation>
    </message>
</context>
<context>
    <name>MachineNameWidget</name>
    <message>
        <source>Enter a new name:</source>
        <translation>Novo nome:</translation>
    </message>
</context>
<context>
    <name>MainSetting</name>
    <message>
        <source>Info</source>
        <translation>Informação</translation>
    </message>
    <message>
        <source>Service</source>
        <translation>Assistência</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Atualizar</translation>
    </message>
    <message>
        <source>Machine Name</source>
        <translation>Nome da máquina</translation>
    </message>
    <message>
        <source>No network or udisk was detected</source>
        <translation>Nenhuma rede ou pen USB detetada</translation>
    </message>
    <message>
        <source>USB drive not found</source>
        <translation>Pen USB não encontrada</translation>
    </message>
    <message>
        <source>Cloud</source>
        <translation>Nuvem</translation>
    </message>
</context>
<context>
    <name>MainTooling</name>
    <message>
        <source>Exposure Test</source>
        <translation>Teste de exposição</translation>
    </message>
    <message>
        <source>Resin Tank Film Tracking</source>
        <translation>Controlo do filme da cuba</translation>
    </message>
    <message>
        <source>Build Platform Leveling Guidance</source>
        <translation>Guia de nivelamento da plataforma</translation>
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
        <translation>Limpar cuba</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Ferramentas</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Rede</translation>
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
        <translation>A transferência falhou. Verifique a causa e tente novamente.</translation>
    </message>
    <message>
        <source>Firmware update failed, current version is [%1]</source>
        <translation>Falha na atualização do firmware; versão atual [%1]</translation>
    </message>
    <message>
        <source>OEM firmware upgrade failed</source>
        <translation>Falha na atualização do firmware OEM</translation>
    </message>
    <message>
        <source>Storage fault: %1</source>
        <translation>Falha de armazenamento: %1</translation>
    </message>
    <message>
        <source>Error Code [%1]</source>
        <translation>Código de erro [%1]</translation>
    </message>
    <message>
        <source>Print complete</source>
        <translation>Impressão concluída</translation>
    </message>
    <message>
        <source>Print canceled</source>
        <translation>Impressão cancelada</translation>
    </message>
    <message>
        <source>Print Error Code %1<byte value="xd"/>You can send error logs to report the problem.</source>
        <translation>Código de erro de impressão %1<byte value="xd"/>Pode enviar os registos de erros para comunicar o problema.</translation>
    </message>
    <message>
        <source>Resin tank film life remaning: 50%. We recommendinspecting the film before your next print.</source>
        <translation>Vida restante do filme: 50%. Recomendamos verificá-lo antes da próxima impressão.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Resin tank film life remaning: 25%. We recommenoinspecting the film before your next print.</source>
        <translation>Vida restante do filme: 25%. Recomendamos verificá-lo antes da próxima impressão.</translation>
    </message>
    <message>
        <source>Resin tank film has reached total printed layers. To ensure print accuracy, we suggest replacing the film and resetting the layer count to zero.</source>
        <translation>O filme atingiu o total de camadas. Para imprimir com precisão, substitua-o e ponha o contador de camadas a zero.</translation>
    </message>
    <message>
        <source>Ignore&amp;Continue</source>
        <translation>Ignorar</translation>
    </message>
    <message>
        <source>Reset to 0</source>
        <translation>Repor a 0</translation>
    </message>
    <message>
        <source>Send error logs</source>
        <translation>Enviar registos</translation>
    </message>
    <message>
        <source>Error log mail is not set up.</source>
        <translation>O e-mail dos registos não está configurado.</translation>
    </message>
    <message>
        <source>Error logs sending failed.</source>
        <translation>Falha ao enviar os registos.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Repetir</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>The cover is Opend!</source>
        <translation>A tampa está aberta!</translation>
    </message>
    <message>
        <source>Transfering file, please waiting.</source>
        <translation>A transferir o ficheiro, aguarde.</translation>
    </message>
    <message>
        <source>Connecting to the cloud failed.</source>
        <translation>Falha ao ligar à nuvem.</translation>
    </message>
    <message>
        <source>kernel,</source>
        <translation>kernel,</translation>
    </message>
    <message>
        <source>control firmware,</source>
        <translation>firmware de controlo,</translation>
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
        <translation>] atualização disponível. Instalar agora? </translation>
    </message>
    <message>
        <source>Ethernet connection timed out</source>
        <translation>Tempo de ligação Ethernet esgotado</translation>
    </message>
    <message>
        <source>Ethernet connection error</source>
        <translation>Erro de ligação Ethernet</translation>
    </message>
    <message>
        <source>Printing parameter successfully loaded.</source>
        <translation>Parâmetros de impressão carregados.</translation>
    </message>
    <message>
        <source>Printing parameter failed to load.</source>
        <translation>Falha ao carregar os parâmetros de impressão.</translation>
    </message>
    <message>
        <source>Printer config successfully loaded.</source>
        <translation>Configuração da impressora carregada.</translation>
    </message>
    <message>
        <source>Printer config failed to load.</source>
        <translation>Falha ao carregar a configuração da impressora.</translation>
    </message>
    <message>
        <source>General config successfully loaded.</source>
        <translation>Configuração geral carregada.</translation>
    </message>
    <message>
        <source>General config failed to load.</source>
        <translation>Falha ao carregar a configuração geral.</translation>
    </message>
    <message>
        <source>%1 Load successful</source>
        <translation>%1 carregado com êxito</translation>
    </message>
    <message>
        <source>Load Brellis File ?</source>
        <translation>Carregar o ficheiro Brellis?</translation>
    </message>
    <message>
        <source>Copy file fail</source>
        <translation>Falha ao copiar o ficheiro</translation>
    </message>
    <message>
        <source>The file has been copied</source>
        <translation>O ficheiro foi copiado</translation>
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
        <translation>Cinzento:</translation>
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
        <translation>Curso</translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation>Passo</translation>
    </message>
    <message>
        <source>tranfer data</source>
        <translation>Transferir dados</translation>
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
        <translation>Rede</translation>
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
        <translation>Estado: ligado
</translation>
    </message>
    <message>
        <source>State : disconnected
</source>
        <translation>Estado: desligado
</translation>
    </message>
    <message>
        <source>Connection method: Insert the network cable into the network cable interface on the side of the machine.
</source>
        <translation>Ligação: insira o cabo de rede na porta de rede na lateral da máquina.
</translation>
    </message>
</context>
<context>
    <name>PlaceholderWidget</name>
    <message>
        <source>Serial Number</source>
        <translation>Número de série</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Print List</source>
        <translation>Lista de impressão</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Ficheiro</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>A imprimir</translation>
    </message>
    <message>
        <source>Print Details</source>
        <translation>Detalhes</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Ferramentas</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Tray Clean</source>
        <translation>Limpar cuba</translation>
    </message>
    <message>
        <source>Exposure Test</source>
        <translation>Teste de exposição</translation>
    </message>
    <message>
        <source>Print Info</source>
        <translation>Info de impressão</translation>
    </message>
    <message>
        <source>Resin Tank Film Tracking</source>
        <translation>Controlo do filme da cuba</translation>
    </message>
    <message>
        <source>Build Platform Leveling Guidance</source>
        <translation>Guia de nivelamento da plataforma</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Rede</translation>
    </message>
    <message>
        <source>Hotspot</source>
        <translation>Hotspot</translation>
    </message>
    <message>
        <source>Functions</source>
        <translation>Funções</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Sistema</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Informação</translation>
    </message>
    <message>
        <source>Service</source>
        <translation>Assistência</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Atualizar</translation>
    </message>
    <message>
        <source>Machine Name</source>
        <translation>Nome da máquina</translation>
    </message>
    <message>
        <source>Factory Reset</source>
        <translation>Repor fábrica</translation>
    </message>
    <message>
        <source>Factory</source>
        <translation>Fábrica</translation>
    </message>
    <message>
        <source>Projection</source>
        <translation>Projeção</translation>
    </message>
    <message>
        <source>Gray Image</source>
        <translation>Imagem cinzenta</translation>
    </message>
    <message>
        <source>Adjust</source>
        <translation>Ajustar</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Teste</translation>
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
        <translation>Curso</translation>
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
        <translation>Luz padrão</translation>
    </message>
    <message>
        <source>Mask Test</source>
        <translation>Teste da máscara</translation>
    </message>
    <message>
        <source>Light Current</source>
        <translation>Corrente da luz</translation>
    </message>
    <message>
        <source>Developer Settings</source>
        <translation>Programador</translation>
    </message>
    <message>
        <source>Layer Test</source>
        <translation>Teste de camada</translation>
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
        <translation>Sim</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Não</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>Esquecer</translation>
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
        <translation>Tempo estimado</translation>
    </message>
    <message>
        <source>Layer Thickness</source>
        <translation>Espessura da camada</translation>
    </message>
    <message>
        <source>Base Time</source>
        <translation>Tempo base</translation>
    </message>
    <message>
        <source>Attach Time</source>
        <translation>Tempo de adesão</translation>
    </message>
    <message>
        <source>Attach Layer</source>
        <translation>Camadas de adesão</translation>
    </message>
    <message>
        <source>Gradual Time Layers(s)</source>
        <translation>Camadas de transição</translation>
    </message>
</context>
<context>
    <name>PrintWidget</name>
    <message>
        <source>Are you sure you want to pause the print job?</source>
        <translation>Pausar mesmo a impressão?</translation>
    </message>
    <message>
        <source>Are you sure you want to cancel the print job?</source>
        <translation>Cancelar mesmo a impressão?</translation>
    </message>
</context>
<context>
    <name>ProjectorWidget</name>
    <message>
        <source>Gray Image</source>
        <translation>Imagem cinzenta</translation>
    </message>
    <message>
        <source>GridLine</source>
        <translation>Grelha</translation>
    </message>
    <message>
        <source>ABC</source>
        <translation>ABC</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versão</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ligar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Desligar</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Teste</translation>
    </message>
    <message>
        <source>Adjust</source>
        <translation>Ajustar</translation>
    </message>
    <message>
        <source>Stripe</source>
        <translation>Riscas</translation>
    </message>
    <message>
        <source>Midpoint</source>
        <translation>Ponto médio</translation>
    </message>
    <message>
        <source>UDisk Img</source>
        <translation>Imagem USB</translation>
    </message>
    <message>
        <source>280Point</source>
        <translation>280Point</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Calibração</translation>
    </message>
    <message>
        <source>correct : %1</source>
        <translation>correção: %1</translation>
    </message>
    <message>
        <source>Not uDiskTest image</source>
        <translation>Não é uma imagem de teste USB</translation>
    </message>
    <message>
        <source>File is missing %1</source>
        <translation>Falta o ficheiro %1</translation>
    </message>
    <message>
        <source>transfering...</source>
        <translation>A transferir...</translation>
    </message>
    <message>
        <source>True</source>
        <translation>Sim</translation>
    </message>
    <message>
        <source>False</source>
        <translation>Não</translation>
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
        <translation>Repor</translation>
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
        <translation>Defina o tempo de limpeza e toque em &apos;-&gt;&apos;</translation>
    </message>
    <message>
        <source>Tray cleaning in progress</source>
        <translation>Limpeza da cuba em curso</translation>
    </message>
</context>
<context>
    <name>SerialNoWidget</name>
    <message>
        <source>Machine</source>
        <translation>Máquina</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Limpar</translation>
    </message>
    <message>
        <source>The serial number must be 1 to 32 letters, digits or &apos;-&apos;.</source>
        <translation>O número de série deve ter de 1 a 32 letras, algarismos ou &apos;-&apos;.</translation>
    </message>
    <message>
        <source>Remove &apos;serial_flag&apos; file and restart</source>
        <translation>Remova o ficheiro &apos;serial_flag&apos; e reinicie</translation>
    </message>
</context>
<context>
    <name>StatusInfoWidget</name>
    <message>
        <source>Send error logs</source>
        <translation>Enviar registos</translation>
    </message>
    <message>
        <source>Do you want to send error log to Korvane?</source>
        <translation>Enviar o registo de erros para a Korvane?</translation>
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
        <translation>Correção da projeção</translation>
    </message>
    <message>
        <source>Door</source>
        <translation>Porta</translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation>Inverter</translation>
    </message>
    <message>
        <source>NO Mask Image</source>
        <translation>Sem imagem de máscara</translation>
    </message>
    <message>
        <source>NO brellis File</source>
        <translation>Sem ficheiro brellis</translation>
    </message>
    <message>
        <source>No found mask Image</source>
        <translation>Imagem de máscara não encontrada</translation>
    </message>
    <message>
        <source>No found brellis File</source>
        <translation>Ficheiro brellis não encontrado</translation>
    </message>
</context>
<context>
    <name>TankDialog</name>
    <message>
        <source>Choose a tank</source>
        <translation>Escolha uma cuba</translation>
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
        <translation>Cuba(%1/%2)</translation>
    </message>
    <message>
        <source>Do you want to delete the tank?</source>
        <translation>Eliminar a cuba?</translation>
    </message>
    <message>
        <source>Do you want to recount?</source>
        <translation>Reiniciar a contagem?</translation>
    </message>
    <message>
        <source>This operation will clear the value of [Printing layers], please confirm that the new FEP film has been replaced.</source>
        <translation>Esta operação põe a zero [Camadas impressas]. Confirme que o novo filme FEP foi colocado.</translation>
    </message>
</context>
<context>
    <name>TerminalWidget</name>
    <message>
        <source>Stastic IP</source>
        <translation>IP estático</translation>
    </message>
    <message>
        <source>Open sshd</source>
        <translation>Abrir sshd</translation>
    </message>
    <message>
        <source>InsideNet</source>
        <translation>Rede interna</translation>
    </message>
    <message>
        <source>OutsideNet</source>
        <translation>Rede externa</translation>
    </message>
    <message>
        <source>Need reboot!</source>
        <translation>É preciso reiniciar!</translation>
    </message>
</context>
<context>
    <name>TestWidget</name>
    <message>
        <source>InsideNet</source>
        <translation>Rede interna</translation>
    </message>
    <message>
        <source>OutsideNet</source>
        <translation>Rede externa</translation>
    </message>
    <message>
        <source>sound</source>
        <translation>Som</translation>
    </message>
</context>
<context>
    <name>TimedExposureWidget</name>
    <message>
        <source>Lighting up the screen</source>
        <translation>A iluminar o ecrã</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Concluído</translation>
    </message>
</context>
<context>
    <name>UpdateWidget</name>
    <message>
        <source>Checking for updates...</source>
        <translation>A procurar atualizações...</translation>
    </message>
    <message>
        <source>The update check failed. Please try again later.</source>
        <translation>A verificação de atualizações falhou. Tente novamente mais tarde.</translation>
    </message>
    <message>
        <source>No update server is set: updates come from a USB drive.</source>
        <translation>Nenhum servidor de atualizações definido: as atualizações vêm de uma unidade USB.</translation>
    </message>
    <message>
        <source>Installed version: %1</source>
        <translation>Versão instalada: %1</translation>
    </message>
    <message>
        <source>kernel: </source>
        <translation>kernel: </translation>
    </message>
    <message>
        <source>control firmware: </source>
        <translation>firmware de controlo: </translation>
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
        <translation>Procurar atualizações</translation>
    </message>
    <message>
        <source>Checking USB drive for updates...</source>
        <translation>A procurar atualizações na pen USB...</translation>
    </message>
    <message>
        <source>You&apos;re up to date</source>
        <translation>Está atualizado</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Transferir</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Atualizar</translation>
    </message>
    <message>
        <source>U Disk version:
</source>
        <translation>Versão na pen USB:
</translation>
    </message>
    <message>
        <source>Current version is latest version.</source>
        <translation>A versão atual é a mais recente.</translation>
    </message>
    <message>
        <source>Kernel file download failed</source>
        <translation>Falha ao transferir o ficheiro do kernel</translation>
    </message>
    <message>
        <source>Control file download failed</source>
        <translation>Falha ao transferir o ficheiro de controlo</translation>
    </message>
    <message>
        <source>Library file download failed</source>
        <translation>Falha ao transferir o ficheiro de bibliotecas</translation>
    </message>
    <message>
        <source>software file download failed</source>
        <translation>Falha ao transferir o ficheiro de software</translation>
    </message>
    <message>
        <source>Download successful.</source>
        <translation>Transferência concluída.</translation>
    </message>
    <message>
        <source>Download error.</source>
        <translation>Erro na transferência.</translation>
    </message>
    <message>
        <source>Loading from U disk</source>
        <translation>A carregar da pen USB</translation>
    </message>
    <message>
        <source>Download file Failed!</source>
        <translation>Falha ao transferir o ficheiro!</translation>
    </message>
    <message>
        <source>Downloading kernel</source>
        <translation>A transferir o kernel</translation>
    </message>
    <message>
        <source>Downloading control firmware</source>
        <translation>A transferir o firmware de controlo</translation>
    </message>
    <message>
        <source>Downloading support library</source>
        <translation>A transferir as bibliotecas</translation>
    </message>
    <message>
        <source>Downloading firmware</source>
        <translation>A transferir o firmware</translation>
    </message>
    <message>
        <source>The latest version on the server:
</source>
        <translation>Versão mais recente no servidor:
</translation>
    </message>
    <message>
        <source>Firmware update in progress, please wait.</source>
        <translation>A atualizar o firmware, aguarde.</translation>
    </message>
    <message>
        <source>Update complete! Please restart the printer</source>
        <translation>Atualização concluída! Reinicie a impressora</translation>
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
        <translation>Camadas impressas: %1</translation>
    </message>
    <message>
        <source>Recount ?</source>
        <translation>Reiniciar a contagem?</translation>
    </message>
</context>
<context>
    <name>WlanWidget</name>
    <message>
        <source>Password may only hold English letters, digits and signs</source>
        <translation>A palavra-passe só pode ter letras inglesas, algarismos e sinais</translation>
    </message>
    <message>
        <source>Password must contain 8 to 63 characters</source>
        <translation>A palavra-passe deve ter entre 8 e 63 caracteres</translation>
    </message>
    <message>
        <source>WiFi network not found</source>
        <translation>Rede WiFi não encontrada</translation>
    </message>
    <message>
        <source>Show available networks</source>
        <translation>Mostrar redes disponíveis</translation>
    </message>
    <message>
        <source>Wifi Device Invalid</source>
        <translation>Dispositivo WiFi inválido</translation>
    </message>
    <message>
        <source>connection to %1 ?</source>
        <translation>Ligar a %1?</translation>
    </message>
    <message>
        <source>Connecting to WiFi, please wait...</source>
        <translation>A ligar ao WiFi, aguarde...</translation>
    </message>
    <message>
        <source>WiFi connection timed out</source>
        <translation>Tempo de ligação WiFi esgotado</translation>
    </message>
    <message>
        <source>WiFi connection failed</source>
        <translation>Falha na ligação WiFi</translation>
    </message>
</context>
<context>
    <name>XYAdjustWidget</name>
    <message>
        <source>SVGX Size Adjust:</source>
        <translation>Ajuste do tamanho SVGX:</translation>
    </message>
    <message>
        <source>Outline:</source>
        <translation>Borda:</translation>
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
